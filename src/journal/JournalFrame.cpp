/*
 * Encodes and checks the journal's byte layout: a 16-byte file header (magic, format, CRC-32C of
 * those 12 bytes) and frames made of a 12-byte header and a payload. Numbers go through putU32 and
 * getU32 byte by byte, so the host's byte order never matters. The readers report damage through
 * their result, a Damaged header or a length of 0, rather than by throwing.
 */
#include "journal/JournalFrame.h"

#include <cstring>

#include "journal/Crc32c.h"

namespace fr::journal {

namespace {
constexpr std::string_view kFileMagic{"FRJOURNL", 8};
constexpr std::string_view kFrameMagic{"FRM3", 4};

void putU32(std::string& out, uint32_t v) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t getU32(std::string_view in) {
    uint32_t v = 0;
    // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending. The caller must
    // pass at least 4 bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}
}  // namespace

std::string FileHeaderBytes(uint32_t format) {
    std::string h(kFileMagic);
    putU32(h, format);
    putU32(h, Crc32c(h));
    return h;
}

TFileHeader ReadFileHeader(std::string_view bytes) {
    TFileHeader h;
    if (bytes.size() < kFileHeaderSize || bytes.substr(0, kFileMagic.size()) != kFileMagic) return h;
    // Only a header whose checksum holds declares anything: a flipped digit of the format is damage.
    if (Crc32c(bytes.substr(0, 12)) != getU32(bytes.substr(12))) return h;
    h.Format = getU32(bytes.substr(8));
    h.State = h.Format == kJournalFormat ? TFileHeader::TState::Known : TFileHeader::TState::Unknown;
    return h;
}

std::string FrameBytes(std::string_view payload) {
    std::string f(kFrameMagic);
    std::string length;
    putU32(length, static_cast<uint32_t>(payload.size()));
    f += length;
    // The CRC is built just as CheckFrame rebuilds it: the CRC of the length bytes is passed into
    // the payload's. The magic lies outside it.
    putU32(f, Crc32c(payload, Crc32c(length)));
    f += payload;
    return f;
}

size_t CheckFrame(std::string_view bytes) {
    if (bytes.size() < kFrameHeaderSize || bytes.substr(0, kFrameMagic.size()) != kFrameMagic) return 0;
    const uint32_t length = getU32(bytes.substr(4));
    // Bounding the length by the bytes left makes a frame cut short return 0. The subtraction
    // cannot wrap because the size check above has passed.
    if (length > kMaxPayload || length > bytes.size() - kFrameHeaderSize) return 0;
    const uint32_t crc = Crc32c(bytes.substr(kFrameHeaderSize, length), Crc32c(bytes.substr(4, 4)));
    // The result is the frame's whole length: a 20-byte payload gives 32.
    return crc == getU32(bytes.substr(8)) ? kFrameHeaderSize + length : 0;
}

}  // namespace fr::journal
