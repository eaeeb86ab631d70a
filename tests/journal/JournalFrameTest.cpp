/*
 * Checks the CRC-32C helper and the frame and file-header codecs against one another. A frame from
 * FrameBytes must check to exactly its own length, even with bytes after it, and give its payload
 * back. Any single flipped bit, any cut, or all zeros must make CheckFrame return 0.
 * ReadFileHeader must sort header bytes into Known, Unknown (a well-formed newer format, whose
 * number is still reported) or Damaged, with Format 0.
 */
#include <gtest/gtest.h>

#include "journal/Crc32c.h"
#include "journal/JournalFrame.h"

using namespace fr::journal;

TEST(Crc32c, KnownValues) {
    EXPECT_EQ(Crc32c("123456789"), 0xE3069283u);  // the check value of CRC-32C
    EXPECT_EQ(Crc32c(""), 0u);
    // The second argument carries on from an earlier result, so checksumming "12345" and then
    // "6789" must equal one pass over all nine bytes.
    EXPECT_EQ(Crc32c("6789", Crc32c("12345")), Crc32c("123456789"));
}

TEST(JournalFrame, RoundTripsAnyPayload) {
    // The embedded-zero payload is built with an explicit length of 6 so its null bytes are kept
    // rather than ending the literal.
    for (const std::string& payload : {std::string(), std::string("x"), std::string("\0FRM3\0", 6), std::string(70000, '\xFF')}) {
        const std::string frame = FrameBytes(payload);
        ASSERT_EQ(frame.size(), kFrameHeaderSize + payload.size());
        // The appended "tail" shows CheckFrame returns the frame's own length, not the buffer's,
        // which lets a reader step from one frame to the next.
        EXPECT_EQ(CheckFrame(frame + "tail"), frame.size());
        EXPECT_EQ(FramePayload(frame), payload);
    }
}

TEST(JournalFrame, AnyFlippedBitOrShortFrameDoesNotCheck) {
    const std::string frame = FrameBytes("record 17: done");
    for (size_t i = 0; i < frame.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = frame;
            // Each of the frame.size() × 8 single-bit flips is tried; bit 2 of byte 0, for
            // example, XORs that byte with 0x04.
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            EXPECT_EQ(CheckFrame(damaged), 0u) << "byte " << i << " bit " << bit;
        }
    // Every proper prefix is tried, from 0 bytes up to one byte short of the whole frame.
    for (size_t n = 0; n < frame.size(); ++n) EXPECT_EQ(CheckFrame(frame.substr(0, n)), 0u) << n << " bytes";
    EXPECT_EQ(CheckFrame(std::string(64, '\0')), 0u);
}

TEST(JournalFileHeader, NewerOnlyWhenWellFormed) {
    std::string flipped = FileHeaderBytes();
    flipped[8] = static_cast<char>(flipped[8] ^ 0x04);  // the format's digit, its checksum not
    struct Case {
        const char* What;
        std::string Bytes;
        TFileHeader::TState State;
        uint32_t Format;
    } cases[] = {
        {"this format", FileHeaderBytes(), TFileHeader::TState::Known, kJournalFormat},
        {"this format, frames after it", FileHeaderBytes() + FrameBytes("a"), TFileHeader::TState::Known, kJournalFormat},
        {"a newer format", FileHeaderBytes(4), TFileHeader::TState::Unknown, 4},
        {"the format flipped", flipped, TFileHeader::TState::Damaged, 0},
        {"cut short", FileHeaderBytes().substr(0, 15), TFileHeader::TState::Damaged, 0},
        {"zeros", std::string(16, '\0'), TFileHeader::TState::Damaged, 0},
        {"a JSON journal", "{\n \"format\": 2,\n \"next\": 13", TFileHeader::TState::Damaged, 0},
        {"empty", "", TFileHeader::TState::Damaged, 0},
    };
    for (const Case& c : cases) {
        const TFileHeader h = ReadFileHeader(c.Bytes);
        EXPECT_EQ(h.State, c.State) << c.What;
        EXPECT_EQ(h.Format, c.Format) << c.What;
    }
}
