#include "platform/PeFile.h"

#include <cstdint>

namespace fr::platform {

namespace {
uint32_t readLE(std::string_view b, size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}
}  // namespace

PeMachine peMachineOf(std::string_view bytes) {
    // "MZ", and at 0x3C the offset of "PE\0\0", after which comes the machine field.
    if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return PeMachine::NotPe;
    const uint32_t pe = readLE(bytes, 0x3C, 4);
    if (pe > bytes.size() || bytes.size() - pe < 6 || bytes.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return PeMachine::NotPe;
    switch (readLE(bytes, pe + 4, 2)) {
        case 0x014C: return PeMachine::X86;
        case 0x8664: return PeMachine::X64;
        default: return PeMachine::Other;
    }
}

}  // namespace fr::platform
