#pragma once
// Tells, from its first bytes, which loader and which processor a library file is built for,
// so that a library the running program cannot load is named as such instead of being handed
// to the loader. Reads Windows (PE) and, for the loader shim that runs the binding on Linux,
// ELF files. Portable: no loader involved.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace kestran::link::dll {

enum class BinaryFormat { Unknown, Pe, Elf };
enum class Processor { Other, X86, X86_64 };

struct LibraryHeader {
    BinaryFormat format = BinaryFormat::Unknown;
    Processor processor = Processor::Other;
    uint16_t machine = 0; // the header's own machine field, for processors we do not name
};

// Unknown format for anything that is neither a well-formed PE nor an ELF header.
LibraryHeader ReadLibraryHeader(std::istream &file);
LibraryHeader ReadLibraryHeader(const std::filesystem::path &path);

// "32-bit x86", "x86-64", or "machine 0xAA64".
std::string ProcessorName(const LibraryHeader &header);

// What this program itself is: the format its platform's loader takes, and its processor.
LibraryHeader ThisProgram();

} // namespace kestran::link::dll
