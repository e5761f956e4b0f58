#pragma once
// A limits file: the limits of a product or a chip profile, kept apart from the plans and the
// command lines that use them. Sections, each optional:
//   [product]                 name = ..., profile = kr2401.ini (the profile it is for)
//   [per]                     max, marginal (unit = ratio or %): above max fails, above
//                             marginal (up to max) is marginal
//   [per CHANNEL POWER MODE]  the same for one setting; trailing parts may be left out and
//                             '*' stands for any
//   [rssi] / [rssi CHANNEL]   min, max (unit = dBm)
//   [rx-count] / [rx-count CHANNEL]  min (unit = packets)
//   [id-burn]                 verify = yes / no: the ID read back must equal the one written
// The most specific section that sets a key gives it; of two alike, the later in the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::plan {

struct PerLimit {
    std::optional<double> max;      // ratio of packets lost, 0 to 1
    std::optional<double> marginal; // below max
};

struct RssiLimit {
    std::optional<double> minDbm;
    std::optional<double> maxDbm;
};

struct RxCountLimit {
    std::optional<double> minPackets;
};

// The names a limits file or a plan may use for powers and RF modes: the profile's lists.
struct SettingNames {
    std::vector<std::string> powers;
    std::vector<std::string> modes;
};

class Limits {
public:
    Limits() = default;
    // Throws PlanFileError, naming `file`, its line and key.
    static Limits Read(std::string_view text, const std::string &file, const SettingNames &names);

    // Which setting of a PER point: a part the boards do not have set is matched by '*' alone.
    PerLimit PerAt(std::optional<int32_t> channelMhz, const std::string &power,
                   const std::string &mode) const;
    RssiLimit RssiAt(int32_t channelMhz) const;
    RxCountLimit RxCountAt(int32_t channelMhz) const;
    bool IdVerify() const { return idVerify_; }
    // The [product] section's profile; empty when it names none.
    const std::string &Profile() const { return profile_; }

private:
    // A section's parts (channel, power, mode) are a value or '*'; `line` is its header's.
    struct PerSection {
        std::vector<std::string> parts;
        PerLimit limit;
        int line = 0;
    };
    struct RssiSection {
        std::vector<std::string> parts;
        RssiLimit limit;
        int line = 0;
    };
    struct RxCountSection {
        std::vector<std::string> parts;
        RxCountLimit limit;
        int line = 0;
    };
    static bool Matches(const std::vector<std::string> &parts,
                        const std::vector<std::string> &setting);

    std::vector<PerSection> per_;
    std::vector<RssiSection> rssi_;
    std::vector<RxCountSection> rxCount_;
    bool idVerify_ = true;
    std::string profile_;
};

// A limit as the log and the record give it, with its unit: "PER at most 0.05, marginal above
// 0.03", "RSSI -70 to -20 dBm", "RX count at least 800 packets"; empty without one.
std::string PerLimitText(const PerLimit &limit);
std::string RssiLimitText(const RssiLimit &limit);
std::string RxCountLimitText(const RxCountLimit &limit);

} // namespace kestran::plan
