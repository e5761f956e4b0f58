#include "link/dll/LibraryHeader.h"
#include "dll/HeaderBytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestran::link::dll {
namespace {

LibraryHeader Read(const std::string &bytes) {
    std::istringstream file(bytes);
    return ReadLibraryHeader(file);
}

// Meant for cutting: a size above the current one would pad with zero bytes instead.
std::string Truncated(std::string bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Changes only the four little-endian bytes at 0x3C. The PE signature stays where PeFile put it,
// so the offset no longer leads to it.
std::string WithPeOffset(std::string bytes, uint32_t offset) {
    for (int i = 0; i < 4; ++i)
        bytes[0x3C + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(LibraryHeader, TellsFormatAndProcessorFromTheFirstBytes) {
    struct Case {
        const char *what;
        std::string bytes;
        BinaryFormat format;
        Processor processor;
        uint16_t machine;
    };
    // Whatever can't be recognised must come back as Unknown, Other and 0, with no half-read
    // machine number. PeFile gives 0x80 + 24 = 152 bytes by default, so offset 0x1000 lies past
    // the end. With 0xFFFFFFF0, adding 24 in 32 bits would wrap to 8 and seem to fit. The two cut
    // headers end after the low byte of the machine field: at 0x85 bytes for PE and at 19 for ELF.
    const Case cases[] = {
        {"PE x86", PeFile(0x014C), BinaryFormat::Pe, Processor::X86, 0x014C},
        {"PE x86-64", PeFile(0x8664), BinaryFormat::Pe, Processor::X86_64, 0x8664},
        {"PE ARM64", PeFile(0xAA64), BinaryFormat::Pe, Processor::Other, 0xAA64},
        {"PE header right after the offset field", PeFile(0x014C, 0x40), BinaryFormat::Pe,
         Processor::X86, 0x014C},
        {"ELF i386", ElfFile(3), BinaryFormat::Elf, Processor::X86, 3},
        {"ELF x86-64", ElfFile(62), BinaryFormat::Elf, Processor::X86_64, 62},
        {"ELF AArch64", ElfFile(183), BinaryFormat::Elf, Processor::Other, 183},
        {"big-endian ELF", ElfFile(3, 2), BinaryFormat::Unknown, Processor::Other, 0},
        {"empty file", "", BinaryFormat::Unknown, Processor::Other, 0},
        {"text", "QV_USB2.15.DLL is not here, see the manual\n", BinaryFormat::Unknown,
         Processor::Other, 0},
        {"MZ only", "MZ", BinaryFormat::Unknown, Processor::Other, 0},
        {"MZ stub without a PE signature", WithPeOffset(PeFile(0x014C), 0x10),
         BinaryFormat::Unknown, Processor::Other, 0},
        {"PE offset past the end", WithPeOffset(PeFile(0x014C), 0x1000), BinaryFormat::Unknown,
         Processor::Other, 0},
        {"PE offset near 4 GiB", WithPeOffset(PeFile(0x014C), 0xFFFFFFF0), BinaryFormat::Unknown,
         Processor::Other, 0},
        {"PE header cut before the machine", Truncated(PeFile(0x8664), 0x80 + 5),
         BinaryFormat::Unknown, Processor::Other, 0},
        {"ELF cut before the machine", Truncated(ElfFile(62), 19), BinaryFormat::Unknown,
         Processor::Other, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryHeader header = Read(c.bytes);
        EXPECT_EQ(header.format, c.format);
        EXPECT_EQ(header.processor, c.processor);
        EXPECT_EQ(header.machine, c.machine);
    }
}

// Processors without a name of their own show the machine number in four hex digits, with the
// leading zero kept, as in 0x01C4.
TEST(LibraryHeader, NamesProcessorsForTheOperator) {
    EXPECT_EQ(ProcessorName(Read(PeFile(0x014C))), "32-bit x86");
    EXPECT_EQ(ProcessorName(Read(PeFile(0x8664))), "x86-64");
    EXPECT_EQ(ProcessorName(Read(PeFile(0xAA64))), "machine 0xAA64");
    EXPECT_EQ(ProcessorName(Read(PeFile(0x01C4))), "machine 0x01C4");
}

TEST(LibraryHeader, ReadsTheStandInLibraryBuiltForThisProgram) {
    const LibraryHeader library =
        ReadLibraryHeader(std::filesystem::path(STANDIN_DIR) / "standin_adapter.so");
    const LibraryHeader self = ThisProgram();
    EXPECT_EQ(library.format, BinaryFormat::Elf);
    EXPECT_EQ(self.format, BinaryFormat::Elf);
    // Without this check, the comparison below would also pass if both processors were merely
    // unrecognised.
    EXPECT_NE(self.processor, Processor::Other);
    EXPECT_EQ(library.processor, self.processor);
}

// The path overload reports a file it can't open as Unknown, the same answer as for a file of some
// other kind.
TEST(LibraryHeader, AMissingFileIsNoLibrary) {
    EXPECT_EQ(ReadLibraryHeader(std::filesystem::path("/nonexistent/QV_USB2.15.DLL")).format,
              BinaryFormat::Unknown);
}

} // namespace
} // namespace kestran::link::dll
