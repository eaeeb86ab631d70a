/*
 * Checks the COM registration of our driver and of the universal driver in each registry view that
 * the machine's programs use. For each view and class, lookAt asks TDoctorSystem for the class
 * keys, the registered file, and that file's machine type and version, and turns the result into
 * at most one finding. CheckRegistration then pairs the two classes per view. A class that is
 * absent becomes a warning or an error depending on what the other view or the other class holds.
 * Findings come out per view in ProgramBitnesses order, driver first, then universal.
 */
#include "doctor/uDoctorRegistration.h"

#include "automation/Text.h"

namespace fr::doctor {

namespace {
using platform::PeMachine;

const char* kCheck = "registration";

std::u16string versionText(const platform::FileVersion& v) {
    return u16(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) + "." +
               std::to_string(v.build));
}

// This is the PE machine type a file needs in order to load into programs of that bitness.
PeMachine machineOf(TBitness b) { return b == TBitness::b64 ? PeMachine::X64 : PeMachine::X86; }

// What each class is called in the findings, and what to do when its file is wrong.
struct TClassWords {
    // The ProgID looked up in each view; it is also printed in the finding's head.
    const char16_t* ProgId;
    bool Driver;                 // ours, not the universal driver
    const char16_t* Name;        // "Драйвер", "Универсальный драйвер"
    const char16_t* Reinstall;   // the advice for a file that is gone or of the wrong bitness
};

const TClassWords kDriver{kDriverProgId, true, u"Драйвер",
                          u"зарегистрируйте драйвер заново из папки, где он лежит сейчас: install.cmd из архива "
                          u"(он регистрирует x64\\fr_vornlex.dll 64-разрядным regsvr32, x86\\fr_vornlex.dll — "
                          u"32-разрядным) или пакет .msi своей разрядности."};
const TClassWords kUniversal{kUniversalProgId, false, u"Универсальный драйвер",
                             u"переустановите универсальный драйвер Vornlex этой разрядности (или эмулятор ККТ: "
                             u"install.cmd /emulator)."};

// One class in one view: its file's findings, or nothing when it is not registered there.
std::optional<TDoctorFinding> lookAt(TDoctorSystem& system, TBitness view, const TClassWords& words) {
    // When the class is not registered in this view, the caller decides what its absence means.
    const std::optional<TClassKeys> keys = system.FindClass(view, words.ProgId);
    if (!keys) return std::nullopt;
    const std::u16string where = std::u16string(u"для ") + BitnessPrograms(view) + u" программ";
    const std::u16string head = std::u16string(words.Name) + u" " + where + u": " + words.ProgId + u" " + keys->Clsid;
    const std::u16string file = ServerFileName(*keys);
    // A server value that is empty after trimming and unquoting counts as a registration without a
    // file.
    if (file.empty())
        return TDoctorFinding{kCheck, TDoctorLevel::dlError, head + u" зарегистрирован без файла (нет InprocServer32).",
                              words.Reinstall};
    const TServerFile found = system.LookAtFile(file);
    switch (found.State) {
        case TServerFile::Missing:
            return TDoctorFinding{kCheck, TDoctorLevel::dlError,
                                  head + u" зарегистрирован из " + file +
                                      u", а файла там нет: папку перенесли или удалили.",
                                  words.Reinstall};
        case TServerFile::Unreadable:
            return TDoctorFinding{kCheck, TDoctorLevel::dlWarning,
                                  head + u": файл " + file + u" не читается (" + found.Error +
                                      u"). Его может держать антивирус.",
                                  u"добавьте папку " + file.substr(0, file.find_last_of(u"\\/") + 1) +
                                      u" в исключения антивируса и проверьте снова."};
        case TServerFile::Read: break;
    }
    // A file of the other known bitness is named as such. Any other machine value, NotPe included,
    // gets the third wording. Each of these cases is an error.
    if (found.Machine != machineOf(view)) {
        std::u16string what = found.Machine == PeMachine::X86   ? u"32-разрядный файл "
                              : found.Machine == PeMachine::X64 ? u"64-разрядный файл "
                                                                : u"файл, который не является модулем Windows для этой разрядности, ";
        return TDoctorFinding{kCheck, TDoctorLevel::dlError,
                              head + u": зарегистрирован " + what + file + u": " + BitnessPrograms(view) +
                                  u" программы не смогут его загрузить.",
                              words.Reinstall};
    }
    std::u16string text = head + u", " + file + u", версия " + versionText(found.Version);
    // When the universal driver's CLSID is the emulator's, the text says so, but the finding still
    // stays OK.
    if (!words.Driver && sameTextAscii(keys->Clsid, kEmulatorClsid))
        text += u" — это эмулятор ККТ (fr_emulator.dll), а не драйвер производителя";
    // Only our driver's threading model is checked. Any value other than Apartment, an empty one
    // included, gives a warning with the reinstall advice.
    if (words.Driver && !sameTextAscii(keys->ThreadingModel, u"Apartment"))
        return TDoctorFinding{kCheck, TDoctorLevel::dlWarning,
                              text + u"; модель потоков «" + keys->ThreadingModel + u"» вместо Apartment.",
                              words.Reinstall};
    return TDoctorFinding{kCheck, TDoctorLevel::dlOK, text + u".", u""};
}
}  // namespace

int BitnessNumber(TBitness bitness) { return bitness == TBitness::b64 ? 64 : 32; }

const char16_t* BitnessPrograms(TBitness bitness) {
    return bitness == TBitness::b64 ? u"64-разрядных" : u"32-разрядных";
}

std::vector<TBitness> ProgramBitnesses(TDoctorSystem& system, std::optional<TBitness> only) {
    std::vector<TBitness> all{TBitness::b32};
    // On a 64-bit system the 64-bit view comes first, so its findings lead.
    if (system.HasTwoViews()) all = {TBitness::b64, TBitness::b32};
    // With `only`, the list keeps just that bitness. On a 32-bit system, asking for b64 leaves it
    // empty, and CheckRegistration then returns no findings.
    if (only) std::erase_if(all, [&](TBitness b) { return b != *only; });
    return all;
}

std::u16string ServerFileName(const TClassKeys& keys) {
    std::u16string file = trim(keys.Server);
    // One pair of enclosing quotes is removed, and only when both ends carry one. A lone quote
    // character, of size 1, stays as it is.
    if (file.size() >= 2 && file.front() == u'"' && file.back() == u'"') file = file.substr(1, file.size() - 2);
    return file;
}

TDoctorFindings CheckRegistration(TDoctorSystem& system, std::optional<TBitness> only) {
    TDoctorFindings findings;
    const std::vector<TBitness> views = ProgramBitnesses(system, only);
    // Both lists run parallel to views: entry i belongs to views[i].
    std::vector<std::optional<TDoctorFinding>> driver, universal;
    for (TBitness v : views) {
        driver.push_back(lookAt(system, v, kDriver));
        universal.push_back(lookAt(system, v, kUniversal));
    }
    bool anyDriver = false;
    // True when our class is registered in any view that was looked at. This decides between a
    // warning and an error for a view that lacks it. With `only`, a single view is looked at, so a
    // missing driver there is always an error.
    for (const auto& d : driver) anyDriver = anyDriver || d.has_value();
    for (size_t i = 0; i < views.size(); ++i) {
        const std::u16string programs = BitnessPrograms(views[i]);
        const std::u16string bits = views[i] == TBitness::b64 ? u"64" : u"32";
        const std::u16string other = BitnessPrograms(views[i] == TBitness::b64 ? TBitness::b32 : TBitness::b64);
        // If the driver is present, its own finding is used. If it is absent here but present in
        // the other view, the result is a warning naming that bitness. If it is absent everywhere,
        // the result is an error.
        if (driver[i])
            findings.push_back(*driver[i]);
        else if (anyDriver)
            // A machine whose programs are all of the other bitness needs no more.
            findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                u"Нет драйвера для " + programs + u" программ: " + kDriverProgId +
                                    u" зарегистрирован только для " + other + u".",
                                u"если программа 1С " + bits + u"-разрядная, установите пакет fr_vornlex-…-" +
                                    (views[i] == TBitness::b64 ? u"x64" : u"x86") +
                                    u".msi или запустите install.cmd из архива от имени администратора."});
        else
            findings.push_back({kCheck, TDoctorLevel::dlError,
                                u"Нет драйвера для " + programs + u" программ: " + kDriverProgId + u" не зарегистрирован.",
                                u"установите пакет fr_vornlex-….msi разрядности программы 1С или запустите install.cmd "
                                u"из архива от имени администратора."});
        // If the universal driver is present, its own finding is used. If it is absent while our
        // driver is present in this view, the result is an error. If both are absent, the result
        // is a warning, since the driver's error already covers this view.
        if (universal[i])
            findings.push_back(*universal[i]);
        else if (driver[i])
            // The classic mismatch: the driver loads and then cannot reach the register.
            findings.push_back({kCheck, TDoctorLevel::dlError,
                                u"Для " + programs + u" программ драйвер есть, а универсального драйвера " +
                                    kUniversalProgId + u" нет: " + bits +
                                    u"-разрядная программа не подключится к ККТ.",
                                u"установите " + bits + u"-разрядный универсальный драйвер Vornlex (для проверки без ККТ — эмулятор: "
                                    u"install.cmd /emulator)."});
        else
            findings.push_back({kCheck, TDoctorLevel::dlWarning,
                                u"Универсальный драйвер " + std::u16string(kUniversalProgId) + u" для " + programs +
                                    u" программ не зарегистрирован.",
                                u"для работы с ККТ из " + programs +
                                    u" программ нужны и драйвер, и универсальный драйвер Vornlex этой разрядности."});
    }
    // Each view gives exactly two findings: four on a 64-bit system, two on a 32-bit one or with
    // `only`.
    return findings;
}

}  // namespace fr::doctor
