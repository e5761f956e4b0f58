#pragma once
// The faults a simulated bench can rehearse, in one table: the runner's --sim names and
// their values, the help text, and how the window's Bench menu offers each.

#include "sim/SimulatedBench.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::sim {

// A fault or value that cannot be set as written.
class SimFaultError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a fault is set to. `on` false gives the working bench back (a menu switch undone).
struct FaultSetting {
    int64_t number = 0; // an integer value
    double share = 0;   // a share from 0 to 1
    bool on = true;
    int32_t dutVariant = 0; // the link variant the DUT speaks, which places its block
};

// Integer and Share values are numbers; a Switch value is "on" or "off" (number 1 or 0).
enum class FaultValue { None, Integer, Share, Switch };

// How the Bench menu offers a fault: not at all, one switch, a choice among values, or a
// switch for each value.
enum class MenuForm { Hidden, Switch, Choices, SwitchPerChoice };

struct FaultChoice {
    std::string_view label;
    int64_t number = 0;
    double share = 0;
    bool on = true;
};

struct SimFaultSpec {
    std::string_view name;      // --sim NAME
    std::string_view valueName; // after '=' in the help, e.g. "N"; empty: no value
    std::string_view help;      // also the menu's text
    FaultValue value;
    int64_t min = 0;
    int64_t max = 0;
    void (*apply)(SimulatedBench &bench, const FaultSetting &setting) = nullptr;
    MenuForm menu = MenuForm::Hidden;
    std::span<const FaultChoice> choices = {};
    int defaultChoice = -1; // the choice the working bench has; -1: none
};

// Every fault, in help order.
std::span<const SimFaultSpec> SimFaultTable();

struct SimFault {
    const SimFaultSpec *spec;
    FaultSetting setting;
};

// "NAME" or "NAME=VALUE"; SimFaultError for an unknown name or a value out of range.
SimFault ParseSimFault(std::string_view text);

// The names with their value, one line each, for the runner's help.
std::string SimFaultHelp();

// `faults` on a bench whose boards are of a chip with link variant `chipVariant`. A
// variant fault goes first: the DUT's link variant places its block, which other faults
// write into.
void ApplySimFaults(SimulatedBench &bench, int32_t chipVariant,
                    const std::vector<SimFault> &faults);

} // namespace kestran::sim
