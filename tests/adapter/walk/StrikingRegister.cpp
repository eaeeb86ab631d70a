/*
 * Passes each driver call to the emulator, then applies what the plan chose for it. The plan is
 * asked before anything else, so a call made while the link is down still counts as a step. The
 * emulator acts before any scripted DownAfter or strike takes effect, so every struck call is one
 * the register carried out.
 */
#include "StrikingRegister.h"

#include <unistd.h>

#include "StrikePlan.h"
#include "automation/Errors.h"

namespace fr::walk {

namespace {
const char16_t* const kNoLink = u"Нет связи с ККТ";
const char16_t* const kAnswerLost = u"Ответ ККТ не получен";
// A fault that is not a link error: the register did the work and then reported it.
constexpr int32_t kPaperOut = 3001;

// Static, so a DownAfter set anywhere in the process reaches every TStrikingRegister made later in
// it; the erase in call makes each entry fire once.
std::set<std::u16string>& downAfter() {
    static std::set<std::u16string> methods;
    return methods;
}

bool isErrorState(const std::u16string& name) {
    return name == u"LastError" || name == u"LastErrorText" || name == u"LastErrorExText";
}
}  // namespace

void TStrikingRegister::DownAfter(const std::u16string& method) { downAfter().insert(method); }

Variant TStrikingRegister::call(const std::u16string& name, std::vector<Arg>& args) {
    TStrikeKind kind = TStrikeKind::Death;
    const bool struck = TStrikePlan::Get().OnRegisterCall(name, kind);
    if (FDown) throw EOleError(kNoLink);
    const bool errorState = isErrorState(name);
    Variant result;
    // Error-state reads answer an After strike's fault without asking the emulator; any other call
    // clears it.
    if (errorState && FReported) {
        result = name == u"LastError" ? Variant(FReported->Code) : Variant(FReported->Text);
    } else {
        if (!errorState) FReported.reset();
        result = FEmulator->call(name, args);
    }
    if (downAfter().erase(name)) {
        FDown = true;
        throw EOleError(kAnswerLost);
    }
    if (!struck) return result;
    switch (kind) {
        case TStrikeKind::Death: _exit(kStruckDead);
        case TStrikeKind::Lost: throw EOleError(kAnswerLost);
        case TStrikeKind::Down: FDown = true; throw EOleError(kAnswerLost);
        case TStrikeKind::After:
            // A call the register refused keeps its own refusal.
            if (!errorState && FEmulator->call(u"LastError").toInt() == 0) FReported = TReported{kPaperOut, u"Нет бумаги"};
            return result;
        default: return result;
    }
}

}  // namespace fr::walk
