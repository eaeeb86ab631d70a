/*
 * Computes CRC-32C one byte at a time through a 256-entry table, which is built at compile time
 * from the reflected polynomial.
 */
#include "journal/Crc32c.h"

#include <array>

namespace fr::journal {

namespace {
constexpr uint32_t kPolynomial = 0x82F63B78u;  // reflected Castagnoli

constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Each entry takes eight shift steps, XORing in the polynomial whenever the low bit was
        // set.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kTable = makeTable();
}  // namespace

uint32_t Crc32c(std::string_view bytes, uint32_t crc) {
    // Inverting on entry and on exit lets a returned checksum be passed back as `crc` to continue
    // over further bytes.
    crc = ~crc;
    for (unsigned char b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace fr::journal
