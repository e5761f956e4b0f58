/*
 * Turns the text of a limits file into lists of sections and answers, for a channel, power and RF
 * mode, which limits hold. Read files the sections that take a selector in per_, rssi_ or rxCount_
 * and checks pairs of limits once the whole text is in. PerAt, RssiAt and RxCountAt search those
 * lists at each call through Resolve and Matches, so nothing is merged beforehand and the order of
 * the sections has to be kept. The text functions at the end put a resolved limit into words.
 */
#include "plan/Limits.h"

#include "plan/PlanFileError.h"
#include "plan/StrictIni.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace kestran::plan {

namespace {

constexpr int32_t kLowestChannelMhz = 2400;
constexpr int32_t kHighestChannelMhz = 2483;

// Adds the choice of unit to the section's reader; Read makes one for each section.
struct LimitsReader : SectionReader {
    // The unit the section's figures are in: one of `units` (the first when none is given),
    // as the scale that turns them into the first.
    double Scale(std::initializer_list<std::pair<std::string_view, double>> units) const {
        // Without a unit key the first unit counts, so the list handed in has to hold at least
        // one.
        const IniEntry *entry = section.Find("unit");
        if (entry == nullptr)
            return units.begin()->second;
        std::string known;
        for (const auto &[name, scale] : units) {
            if (entry->value == name)
                return scale;
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        // No value is returned after this, so Refuse has to leave by throwing.
        Refuse(entry->line, "unit '" + entry->value + "' is not one of " + known);
    }
};

// Takes '*' or a whole decimal number from 2400 to 2483, both ends included; anything else throws
// with the section's line.
void CheckChannel(const std::string &file, int line, const std::string &part) {
    if (part == "*")
        return;
    int32_t mhz = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), mhz);
    // The end has to be that of the text: for "2440MHz" the conversion succeeds with 2440 but
    // stops at the M, and the part is refused.
    if (error != std::errc() || end != part.data() + part.size() || mhz < kLowestChannelMhz ||
        mhz > kHighestChannelMhz)
        throw PlanFileError(file, line,
                            "'" + part + "' is not a channel (2400 to 2483 MHz, or '*')");
}

void CheckName(const std::string &file, int line, const std::string &part,
               const std::vector<std::string> &names, std::string_view what) {
    // With an empty list of names '*' alone passes, and the message then says that the profile
    // lists none.
    if (part == "*" || std::find(names.begin(), names.end(), part) != names.end())
        return;
    std::string known;
    for (const std::string &name : names)
        known += (known.empty() ? "" : ", ") + name;
    throw PlanFileError(file, line,
                        "'" + part + "' is not " + std::string(what) + " of the profile (" +
                            (known.empty() ? "it lists none" : known) + ")");
}

// `section.words` after the kind, one part each of `parts` at most.
std::vector<std::string> SelectorParts(const std::string &file, const IniSection &section,
                                       size_t parts) {
    // The first word is the kind, so words must not be empty here. [per 2440] gives one part,
    // 2440.
    std::vector<std::string> selector(section.words.begin() + 1, section.words.end());
    if (selector.size() > parts)
        throw PlanFileError(file, section.line,
                            "[" + section.words.front() + "] takes at most " +
                                std::to_string(parts) + (parts == 1 ? " channel" : " parts"));
    if (!selector.empty())
        CheckChannel(file, section.line, selector.front());
    // Left out trailing parts become '*', so a section's parts have a fixed count: [per 2440] ends
    // as 2440, *, * and a plain [per] as three '*'. Read relies on this when it takes parts[1] and
    // parts[2].
    selector.resize(parts, "*");
    return selector;
}

// Matches compares text, so a channel is written as plain decimal here; one that is not set
// becomes '*', which a section naming a channel does not match.
std::string ChannelText(std::optional<int32_t> channelMhz) {
    return channelMhz ? std::to_string(*channelMhz) : "*";
}

// For each of `keys`, the value of the most specific section that matches and sets it; of two
// alike, the later's.
template <typename Section, typename Limit>
Limit Resolve(const std::vector<Section> &sections, const std::vector<std::string> &setting,
              const std::vector<std::optional<double> Limit::*> &keys,
              bool (*matches)(const std::vector<std::string> &, const std::vector<std::string> &)) {
    Limit limit{};
    // Each key is searched for by itself, so one limit can be put together from several sections.
    // With [per] max 0.05, marginal 0.03 and [per 2440] max 0.04, the setting 2440 gets max 0.04
    // and marginal 0.03.
    for (std::optional<double> Limit::*key : keys) {
        // Lies below the lowest specificity, which is 0 for a section of '*' alone. A key that no
        // matching section sets stays without a value.
        int best = -1;
        for (const Section &section : sections) {
            const int specificity = static_cast<int>(
                std::count_if(section.parts.begin(), section.parts.end(),
                              [](const std::string &part) { return part != "*"; }));
            // Specificity is the number of parts that are not '*', whichever they are: a channel
            // alone and a mode alone both count 1. The >= lets the later of two equals win, while
            // a later [per] with 0 does not displace an earlier [per 2440] with 1.
            if ((section.limit.*key).has_value() && specificity >= best &&
                matches(section.parts, setting)) {
                limit.*key = section.limit.*key;
                best = specificity;
            }
        }
    }
    return limit;
}

} // namespace

bool Limits::Matches(const std::vector<std::string> &parts,
                     const std::vector<std::string> &setting) {
    // '*' in a section matches whatever the setting has, but '*' in the setting equals only '*' in
    // a section. A part beyond the end of the setting matches only as '*'.
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != "*" && (i >= setting.size() || parts[i] != setting[i]))
            return false;
    return true;
}

Limits Limits::Read(std::string_view text, const std::string &file, const SettingNames &names) {
    Limits limits;
    bool product = false;
    bool idBurn = false;
    // Sections are stored in file order, which Resolve needs to settle ties. A repeated [per],
    // [rssi] or [rx-count] is therefore allowed, unlike [product] and [id-burn].
    for (const IniSection &section : ReadStrictIni(text, file)) {
        const LimitsReader reader{{file, section}};
        const std::string &kind = section.words.front();
        if (kind == "product" || kind == "id-burn") {
            // A reference to the flag of this kind, so that setting it below marks the right one
            // and a second section of the same kind is refused.
            bool &seen = kind == "product" ? product : idBurn;
            if (section.words.size() > 1 || seen)
                reader.Refuse(section.line, "[" + kind + "] is one section without parts");
            seen = true;
            if (kind == "product") {
                reader.OnlyKeys({"name", "profile"});
                if (const IniEntry *profile = section.Find("profile"))
                    limits.profile_ = profile->value;
            } else {
                reader.OnlyKeys({"verify"});
                // An [id-burn] section without verify leaves the check on, the same as no section
                // at all.
                limits.idVerify_ = reader.YesNo("verify").value_or(true);
            }
        } else if (kind == "per") {
            reader.OnlyKeys({"max", "marginal", "unit"});
            // Always three parts after padding: channel, power, mode. The channel has been checked
            // by then; the other two are checked against the profile's names next.
            std::vector<std::string> parts = SelectorParts(file, section, 3);
            CheckName(file, section.line, parts[1], names.powers, "a power");
            CheckName(file, section.line, parts[2], names.modes, "an RF mode");
            // Figures are kept as ratios: with unit = % the scale is 0.01, which takes a max of 5
            // to 0.05. One unit covers both keys of the section.
            const double scale = reader.Scale({{"ratio", 1.0}, {"%", 0.01}});
            PerLimit limit{reader.Number("max", 0, 1, scale, "ratio"),
                           reader.Number("marginal", 0, 1, scale, "ratio")};
            limits.per_.push_back({std::move(parts), limit, section.line});
        } else if (kind == "rssi") {
            reader.OnlyKeys({"min", "max", "unit"});
            std::vector<std::string> parts = SelectorParts(file, section, 1);
            // The scale is not used, as dBm is the one unit there is; the call is made to refuse
            // another.
            reader.Scale({{"dBm", 1.0}});
            RssiLimit limit{reader.Number("min", -200, 100, 1, "dBm"),
                            reader.Number("max", -200, 100, 1, "dBm")};
            limits.rssi_.push_back({std::move(parts), limit, section.line});
        } else if (kind == "rx-count") {
            reader.OnlyKeys({"min", "unit"});
            std::vector<std::string> parts = SelectorParts(file, section, 1);
            reader.Scale({{"packets", 1.0}});
            limits.rxCount_.push_back(
                {std::move(parts), {reader.Number("min", 0, 1e9, 1, "packets")}, section.line});
        } else {
            reader.Refuse(section.line,
                          "unknown section [" + kind + "] (product, per, rssi, rx-count, id-burn)");
        }
    }
    // A marginal band lies below its maximum, and a minimum below its maximum, also where a
    // section takes one of them from a wider one.
    for (const PerSection &section : limits.per_) {
        // Resolves the section's own parts as if they were a setting, so its limits are completed
        // from wider sections. With [per] max 0.02 and [per 2440] marginal 0.03, the second is
        // refused at its line. This has to wait for the loop above, since a wider or overriding
        // section may come later in the file.
        const PerLimit limit = Resolve<PerSection, PerLimit>(
            limits.per_, section.parts, {&PerLimit::max, &PerLimit::marginal}, Matches);
        // Equal figures are refused too, because no ratio could then lie above marginal and still
        // be within max.
        if (limit.max && limit.marginal && *limit.marginal >= *limit.max)
            throw PlanFileError(file, section.line,
                                "marginal " + FigureText(*limit.marginal) + " is not below max " +
                                    FigureText(*limit.max));
    }
    for (const RssiSection &section : limits.rssi_) {
        const RssiLimit limit = Resolve<RssiSection, RssiLimit>(
            limits.rssi_, section.parts, {&RssiLimit::minDbm, &RssiLimit::maxDbm}, Matches);
        // Here equal figures are allowed: they leave a single accepted reading.
        if (limit.minDbm && limit.maxDbm && *limit.minDbm > *limit.maxDbm)
            throw PlanFileError(file, section.line,
                                "min " + FigureText(*limit.minDbm) + " dBm is above max " +
                                    FigureText(*limit.maxDbm) + " dBm");
    }
    return limits;
}

} // namespace kestran::plan

namespace kestran::plan {

PerLimit Limits::PerAt(std::optional<int32_t> channelMhz, const std::string &power,
                       const std::string &mode) const {
    // An empty power or mode counts as not set and is passed as '*', so sections that name one are
    // passed over and the wider ones give the limit.
    return Resolve<PerSection, PerLimit>(
        per_, {ChannelText(channelMhz), power.empty() ? "*" : power, mode.empty() ? "*" : mode},
        {&PerLimit::max, &PerLimit::marginal}, Matches);
}

RssiLimit Limits::RssiAt(int32_t channelMhz) const {
    return Resolve<RssiSection, RssiLimit>(rssi_, {ChannelText(channelMhz)},
                                           {&RssiLimit::minDbm, &RssiLimit::maxDbm}, Matches);
}

RxCountLimit Limits::RxCountAt(int32_t channelMhz) const {
    return Resolve<RxCountSection, RxCountLimit>(rxCount_, {ChannelText(channelMhz)},
                                                 {&RxCountLimit::minPackets}, Matches);
}

std::string PerLimitText(const PerLimit &limit) {
    if (!limit.max && !limit.marginal)
        return {};
    std::string text = "PER";
    if (limit.max)
        text += " at most " + FigureText(*limit.max);
    // The comma only joins the two halves; without a max the text is "PER marginal above 0.03".
    if (limit.marginal)
        text +=
            std::string(limit.max ? "," : "") + " marginal above " + FigureText(*limit.marginal);
    return text;
}

std::string RssiLimitText(const RssiLimit &limit) {
    // Both bounds are tried first, as either of the later tests would also hold then and leave one
    // bound out.
    if (limit.minDbm && limit.maxDbm)
        return "RSSI " + FigureText(*limit.minDbm) + " to " + FigureText(*limit.maxDbm) + " dBm";
    if (limit.minDbm)
        return "RSSI at least " + FigureText(*limit.minDbm) + " dBm";
    if (limit.maxDbm)
        return "RSSI at most " + FigureText(*limit.maxDbm) + " dBm";
    return {};
}

std::string RxCountLimitText(const RxCountLimit &limit) {
    return limit.minPackets ? "RX count at least " + FigureText(*limit.minPackets) + " packets"
                            : std::string();
}

} // namespace kestran::plan
