/*
 * Generates INI chip profiles whose lists run to the profile limits. WriteFullProfiles creates the
 * folder and has WriteProfile stream one file per chip, section by section, with WriteNames
 * filling the numbered name lists.
 */
#include "FullProfiles.h"

#include "profiles/ChipProfile.h"

#include <fstream>
#include <string>

namespace kestran::bench {

namespace {

// Keys run from name0 to name(count - 1), matching the count the caller has just written.
void WriteNames(std::ofstream &out, const char *prefix, int count) {
    for (int n = 0; n < count; ++n)
        out << "name" << n << "=" << prefix << n << "\n";
}

void WriteProfile(const std::filesystem::path &path, int chip) {
    using namespace profiles;
    std::ofstream out(path);
    out << "[common]\nGPIO_CNT=" << kMaxPins << "\nswire_laddr=" << chip % 3 << "\n";
    out << "[PA]\nEnable=0\n";
    for (int pin = 0; pin < kMaxPins; ++pin) {
        const int bit = pin % 8;
        // Eight pins share a block of eight addresses: pin 10 gets port 0x800588 and bit 2, hence
        // gpio=80058e[2].
        const int port = 0x800580 + 8 * (pin / 8);
        // The stream's base is sticky, so it returns to decimal for section numbers and later
        // counts.
        out << std::hex << "[ITEM" << std::dec << pin << "]\nname=P" << pin << "\n"
            << std::hex << "gpio=" << port + 6 << "[" << bit << "]\noen=" << port + 2 << "[" << bit
            << "]\nie=" << port + 1 << "[" << bit << "]\noutput=" << port + 3 << "[" << bit << "]\n"
            << std::dec;
    }
    out << "[power_lever]\ncnt=" << kMaxPowerLevels << "\n";
    WriteNames(out, "power level ", kMaxPowerLevels);
    out << "[rf_mode]\ncnt=" << kMaxRfModes << "\n";
    WriteNames(out, "mode ", kMaxRfModes);
    out << "[pm]\npage_enable=1\n";
    for (int button = 0; button < kPmButtonCount; ++button)
        out << "button" << button << "_name=sleep " << button << "\nbutton" << button
            << "_enable=1\n";
    out << "wake_up_io_cnt=" << kMaxWakeUpIos << "\n";
    WriteNames(out, "P", kMaxWakeUpIos);
    out << "[per]\nper_enable=1\n";
}

} // namespace

void WriteFullProfiles(const std::filesystem::path &folder, int count) {
    std::filesystem::create_directories(folder);
    for (int chip = 0; chip < count; ++chip) {
        // Adding 100 and dropping the first digit pads to two digits: 7 becomes 107, then "07".
        // Names stay distinct up to 100 files.
        const std::string number = std::to_string(100 + chip).substr(1);
        WriteProfile(folder / ("chip" + number + ".ini"), chip);
    }
}

} // namespace kestran::bench
