/*
 * Creates the driver by its ProgID in this process and calls GetDeviceInfo by name, turning the
 * outcome into one finding. A true answer with an array output is reported as OK with the version
 * and description taken from that array; a false answer or a non-array output is an error. An
 * EError thrown by creation or the call becomes an error naming the bitness, with the message made
 * into a sentence.
 */
#include "doctor/uDoctorCreation.h"

#include "automation/AutomationObject.h"
#include "automation/Errors.h"
#include "doctor/uDoctorRegistration.h"

namespace fr::doctor {

namespace {
const char* kCheck = "creation";

// A system message as a sentence of the report.
std::u16string sentence(std::u16string text) {
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    if (!text.empty() && text.back() != u'.') text += u'.';
    return text;
}

std::u16string item(const VariantArray& a, int32_t i) {
    // A missing index gives empty text, not an exception, so a short array still yields a version
    // such as "1..".
    return a.contains({i}) ? a.at(i).toText() : std::u16string();
}
}  // namespace

TDoctorFindings CheckCreation(TBitness bitness) {
    const std::u16string process = std::u16string(u"в ") + (bitness == TBitness::b64 ? u"64" : u"32") +
                                   u"-разрядном процессе";
    try {
        std::shared_ptr<AutomationObject> driver = CreateOleObject(kDriverProgId);
        // The second argument goes by reference and receives the output array; the others are an
        // empty value and a zero int32.
        std::vector<Arg> args{Arg(Variant()), Arg(Variant(), true), Arg(Variant(int32_t{0}))};
        const Variant answered = driver->call(u"GetDeviceInfo", args);
        const Variant& out = args[1].value;
        if (!answered.toBool() || !out.isArray())
            return {{kCheck, TDoctorLevel::dlError,
                     std::u16string(u"Драйвер ") + kDriverProgId + u" создан " + process +
                         u", но GetDeviceInfo не ответил описанием устройства.",
                     u"установите драйвер этой версии заново; если не поможет, передайте отчёт fr-doctor --json в поддержку."}};
        const VariantArray& info = out.array();
        // Elements 3, 4 and 5 are joined by dots into the version; element 9 is quoted as the
        // description.
        const std::u16string version = item(info, 3) + u"." + item(info, 4) + u"." + item(info, 5);
        return {{kCheck, TDoctorLevel::dlOK,
                 std::u16string(u"Драйвер ") + kDriverProgId + u" создан по имени " + process +
                     u", как его создаёт 1С: версия " + version + u", «" + item(info, 9) + u"».",
                 u""}};
    } catch (const EError& e) {
        return {{kCheck, TDoctorLevel::dlError,
                 std::u16string(u"Драйвер ") + kDriverProgId + u" не создаётся " + process + u": " + sentence(e.message()),
                 std::u16string(u"программа 1С этой разрядности его тоже не создаст; исправьте то, что сказано о "
                                u"регистрации драйвера для ") +
                     BitnessPrograms(bitness) + u" программ."}};
    }
}

}  // namespace fr::doctor
