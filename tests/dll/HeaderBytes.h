#pragma once
// The first bytes of library files of every kind the header reader tells apart.

#include <cstdint>
#include <string>

namespace kestran::link::dll {

// An "MZ" stub whose PE header, at `peOffset`, names `machine`.
inline std::string PeFile(uint16_t machine, uint32_t peOffset = 0x80) {
    std::string bytes(peOffset + 24, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = static_cast<char>((peOffset >> (8 * i)) & 0xFF);
    bytes.replace(peOffset, 4, std::string("PE\0\0", 4));
    bytes[peOffset + 4] = static_cast<char>(machine & 0xFF);
    bytes[peOffset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}

// A little-endian (or, with `encoding` 2, big-endian) ELF header naming `machine`.
inline std::string ElfFile(uint16_t machine, char encoding = 1) {
    std::string bytes(64, '\0');
    bytes[0] = 0x7F;
    bytes.replace(1, 3, "ELF");
    bytes[4] = 1;
    bytes[5] = encoding;
    bytes[18] = static_cast<char>(machine & 0xFF);
    bytes[19] = static_cast<char>(machine >> 8);
    return bytes;
}

} // namespace kestran::link::dll
