#pragma once
// The machine a Windows module (DLL or EXE) was built for, read from its PE header: a 32-bit DLL
// registered for 64-bit programs (or the reverse) cannot be loaded by them.
#include <string_view>

namespace fr::platform {

enum class PeMachine { NotPe, X86, X64, Other };

// From the file's first bytes (the DOS header, then the PE signature and the file header); the
// first 4 KB are enough for any module our toolchains or Microsoft's make.
PeMachine peMachineOf(std::string_view bytes);

}  // namespace fr::platform
