#pragma once
// The journal's bytes: a file header that declares the format, then frames, each a header (magic,
// payload length, CRC-32C of length and payload) and an opaque payload. Every number is little
// endian, so a log moves between builds and bitnesses unchanged. docs/money-journal.md draws it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fr::journal {

// The one format this version writes and reads.
constexpr uint32_t kJournalFormat = 3;
// "FRJOURNL", the format, the CRC-32C of both.
constexpr size_t kFileHeaderSize = 16;
// "FRM3", the payload's length, the CRC-32C of length and payload.
constexpr size_t kFrameHeaderSize = 12;
// A longer length is damage: no record comes near it.
constexpr uint32_t kMaxPayload = 16u << 20;

std::string FileHeaderBytes(uint32_t format = kJournalFormat);

struct TFileHeader {
    enum class TState {
        Known,    // well formed, of this format
        Unknown,  // well formed, of another format (a newer driver's)
        Damaged,  // anything else: never read as another format
    };
    TState State = TState::Damaged;
    uint32_t Format = 0;  // as declared, when well formed
};
// What the first bytes of a log say about it (fewer than kFileHeaderSize: damaged).
TFileHeader ReadFileHeader(std::string_view bytes);

std::string FrameBytes(std::string_view payload);

// The frame starting at `bytes`: its whole length (header and payload) when it checks, else 0.
size_t CheckFrame(std::string_view bytes);
// The payload of a frame that checked.
inline std::string_view FramePayload(std::string_view frame) { return frame.substr(kFrameHeaderSize); }

}  // namespace fr::journal
