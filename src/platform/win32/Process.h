#pragma once
// Runs another program and takes what it prints: fr-doctor asks its other-bitness copy this way.
#include <string>

namespace fr::platform {

struct ProgramRun {
    enum Kind { Ended, NotStarted, TimedOut } State = NotStarted;
    unsigned long ExitCode = 0;
    std::string Output;   // its standard output, as bytes
    std::u16string Error; // the system's message when it did not start
};

// The program with the command-line arguments (quoted by the caller), its standard output read
// until it ends or waitMs pass; one that runs longer is ended.
ProgramRun runProgram(const std::u16string& program, const std::u16string& arguments, unsigned long waitMs);

}  // namespace fr::platform
