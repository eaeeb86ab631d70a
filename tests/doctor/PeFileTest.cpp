// The machine of a module, from the header bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/PeFile.h"

namespace fr::platform {
namespace {

// "MZ", the PE header's offset at 0x3C, "PE\0\0" there and the machine after it.
std::string Module(uint16_t machine, uint32_t peAt = 0x80) {
    std::string b(peAt + 24, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    for (int i = 0; i < 4; ++i) b[0x3C + i] = static_cast<char>((peAt >> (8 * i)) & 0xFF);
    b.replace(peAt, 4, std::string("PE\0\0", 4));
    b[peAt + 4] = static_cast<char>(machine & 0xFF);
    b[peAt + 5] = static_cast<char>(machine >> 8);
    return b;
}

TEST(PeFile, MachineOfTheHeader) {
    EXPECT_EQ(peMachineOf(Module(0x014C)), PeMachine::X86);
    EXPECT_EQ(peMachineOf(Module(0x8664)), PeMachine::X64);
    EXPECT_EQ(peMachineOf(Module(0xAA64)), PeMachine::Other);  // ARM64
    EXPECT_EQ(peMachineOf(Module(0x8664, 0x200)), PeMachine::X64);
}

TEST(PeFile, WhatIsNoModule) {
    std::string noMz = Module(0x8664);
    noMz[0] = 'X';
    std::string noPe = Module(0x8664);
    noPe[0x81] = 'X';
    std::string farOffset = Module(0x8664);
    farOffset[0x3F] = 0x7F;  // the PE header past the end
    EXPECT_EQ(peMachineOf(""), PeMachine::NotPe);
    EXPECT_EQ(peMachineOf(noMz), PeMachine::NotPe);
    EXPECT_EQ(peMachineOf(noPe), PeMachine::NotPe);
    EXPECT_EQ(peMachineOf(farOffset), PeMachine::NotPe);
    EXPECT_EQ(peMachineOf(Module(0x8664).substr(0, 0x84)), PeMachine::NotPe);  // cut in the header
}

}  // namespace
}  // namespace fr::platform
