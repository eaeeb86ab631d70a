#pragma once
// What the registration checks read of the machine: the COM registration of a ProgID as programs
// of either bitness see it, and the registered file. The Windows implementation reads the registry
// and the files (uDoctorSystemWin32); tests hand in a machine of their own.
#include <optional>
#include <string>

#include "platform/PeFile.h"
#include "platform/Platform.h"

namespace fr::doctor {

enum class TBitness { b64, b32 };
// 64 or 32.
int BitnessNumber(TBitness bitness);
// "64-разрядных" / "32-разрядных": of the programs of that bitness.
const char16_t* BitnessPrograms(TBitness bitness);

// A class's keys as one view of the registry holds them.
struct TClassKeys {
    std::u16string Clsid;           // ProgID\CLSID
    std::u16string Server;          // CLSID\{...}\InprocServer32, as written
    std::u16string ThreadingModel;  // its ThreadingModel value; empty when there is none
};

// The registered file as it is found.
struct TServerFile {
    enum Kind { Missing, Unreadable, Read } State = Missing;
    platform::PeMachine Machine = platform::PeMachine::NotPe;
    platform::FileVersion Version;
    std::u16string Error;  // why it could not be read
};

class TDoctorSystem {
public:
    virtual ~TDoctorSystem() = default;
    // A 64-bit system, with a view of the classes for each bitness; a 32-bit one has one view.
    virtual bool HasTwoViews() = 0;
    // The ProgID's class in that view; nothing when it is not registered there: no ProgID, or no
    // server for its CLSID in that view.
    virtual std::optional<TClassKeys> FindClass(TBitness view, const std::u16string& progId) = 0;
    virtual TServerFile LookAtFile(const std::u16string& fileName) = 0;
};

}  // namespace fr::doctor
