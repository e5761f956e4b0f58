/*
 * Classifies a library file by reading a few fixed header fields from a seekable stream. The first
 * six bytes pick the PE or ELF reader, which seeks to its own machine field and maps it to a
 * processor. A short read, an unmatched signature or a refused offset ends in a default
 * LibraryHeader, so callers test the format and get no error code.
 */
#include "link/dll/LibraryHeader.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace kestran::link::dll {

namespace {

constexpr uint32_t kPeOffsetField = 0x3C;
// No real header lies this far in; a larger offset is a damaged or hostile file.
constexpr uint32_t kMaxPeOffset = 1u << 20;
constexpr uint16_t kPeMachineX86 = 0x014C;
constexpr uint16_t kPeMachineX86_64 = 0x8664;
constexpr uint32_t kElfMachineField = 18;
constexpr uint16_t kElfMachineX86 = 3;
constexpr uint16_t kElfMachineX86_64 = 62;
constexpr uint8_t kElfLittleEndian = 1;

// Little-endian bytes at `offset`; false when the file ends first.
template <size_t N> bool ReadAt(std::istream &file, uint32_t offset, std::array<uint8_t, N> &out) {
    // An earlier short read leaves failbit set, which would make the seek fail; clearing it lets
    // each read stand on its own.
    file.clear();
    file.seekg(offset);
    file.read(reinterpret_cast<char *>(out.data()), N);
    return file.gcount() == static_cast<std::streamsize>(N);
}

uint16_t Le16(const uint8_t *bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Le32(const uint8_t *bytes) {
    // Each byte is widened before its shift, since a byte promoted to signed int would reach the
    // sign bit when shifted by 24.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

LibraryHeader ReadPe(std::istream &file) {
    std::array<uint8_t, 4> offsetField{};
    if (!ReadAt(file, kPeOffsetField, offsetField))
        return {};
    const uint32_t offset = Le32(offsetField.data());
    if (offset > kMaxPeOffset)
        return {};
    std::array<uint8_t, 6> signatureAndMachine{};
    if (!ReadAt(file, offset, signatureAndMachine))
        return {};
    const std::array<uint8_t, 4> signature{'P', 'E', 0, 0};
    if (!std::equal(signature.begin(), signature.end(), signatureAndMachine.begin()))
        return {};
    // The machine field follows the four signature bytes, so 64 86 at index 4 reads as 0x8664. An
    // unlisted value keeps Processor::Other and the raw number.
    LibraryHeader header{BinaryFormat::Pe, Processor::Other, Le16(&signatureAndMachine[4])};
    if (header.machine == kPeMachineX86)
        header.processor = Processor::X86;
    else if (header.machine == kPeMachineX86_64)
        header.processor = Processor::X86_64;
    return header;
}

LibraryHeader ReadElf(std::istream &file, const std::array<uint8_t, 6> &ident) {
    std::array<uint8_t, 2> machineField{};
    // Byte 5 gives the file's byte order. Le16 would swap a big-endian machine field, so such a
    // file stays Unknown.
    if (ident[5] != kElfLittleEndian || !ReadAt(file, kElfMachineField, machineField))
        return {};
    LibraryHeader header{BinaryFormat::Elf, Processor::Other, Le16(machineField.data())};
    if (header.machine == kElfMachineX86)
        header.processor = Processor::X86;
    else if (header.machine == kElfMachineX86_64)
        header.processor = Processor::X86_64;
    return header;
}

} // namespace

LibraryHeader ReadLibraryHeader(std::istream &file) {
    std::array<uint8_t, 6> ident{};
    if (!ReadAt(file, 0, ident))
        return {};
    if (ident[0] == 'M' && ident[1] == 'Z')
        return ReadPe(file);
    if (ident[0] == 0x7F && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F')
        return ReadElf(file, ident);
    return {};
}

LibraryHeader ReadLibraryHeader(const std::filesystem::path &path) {
    // A path that cannot be opened delivers no bytes, so it also ends as Unknown.
    std::ifstream file(path, std::ios::binary);
    return ReadLibraryHeader(file);
}

std::string ProcessorName(const LibraryHeader &header) {
    switch (header.processor) {
    case Processor::X86:
        return "32-bit x86";
    case Processor::X86_64:
        return "x86-64";
    case Processor::Other:
        break;
    }
    return "machine 0x" + platform::HexText(header.machine, 4);
}

LibraryHeader ThisProgram() {
#ifdef _WIN32
    constexpr BinaryFormat format = BinaryFormat::Pe;
#else
    constexpr BinaryFormat format = BinaryFormat::Elf;
#endif
#if defined(__x86_64__) || defined(_M_X64)
    // The machine field stays 0 here, so compare format and processor with a file's header, not
    // machine.
    return {format, Processor::X86_64, 0};
#elif defined(__i386__) || defined(_M_IX86)
    return {format, Processor::X86, 0};
#else
    return {format, Processor::Other, 0};
#endif
}

} // namespace kestran::link::dll
