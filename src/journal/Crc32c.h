#pragma once
// CRC-32C (Castagnoli): the checksum of the journal's frames and header. It catches every burst
// of up to 32 bits and far more damage than a torn write or a flipped sector leaves.
#include <cstdint>
#include <string_view>

namespace fr::journal {

// The checksum of `bytes`, continuing from `crc` (the checksum of what came before, 0 to start).
uint32_t Crc32c(std::string_view bytes, uint32_t crc = 0);

}  // namespace fr::journal
