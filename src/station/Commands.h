#pragma once
// The commands both front ends run, as both know them: the runner's name of each, the page
// it belongs to, what it reaches, and the window's controls that run it. The runner reads
// their arguments (cli/commands); the window runs them from these controls.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::station {

enum class Page { Rf, Pm, Per, Bench };

// The DUT on the single-wire bus, both PER boards, the one board on the ID port, or no board
// (the simulated bench's own state).
enum class Reach { Dut, PerBoards, IdBoard, NoBoard };

// A window control by its design name, with the runner's argument that does what it does
// ("BitBtn5" is "tx 0x55"); none where the control's command takes its arguments elsewhere.
struct Control {
    std::string_view name;
    std::string_view argument = {};
};

struct Command {
    std::string_view name; // the runner's: "carrier-data"
    Page page;
    Reach reach;
    // Those whose click runs it as a page command; the window's runs and sweeps (the PER
    // run, the sweeps) begin their records themselves.
    std::vector<Control> controls = {};
};

// Every command, in page order.
std::span<const Command> Commands();
// nullptr for a name no command has.
const Command *CommandNamed(std::string_view name);

struct ControlCommand {
    const Command &command;
    const Control &control;
};
// The command the window's control `name` runs; none for a control that runs none.
std::optional<ControlCommand> CommandOfControl(std::string_view name);

// The boards a run of the command `name` reaches, as its record keeps them: "dut", "tx,rx",
// the ID board's "tx" or "rx" (`argument` says which), or "" for none. A name no command
// has reaches the DUT.
std::string BoardsOf(std::string_view name, std::string_view argument);

} // namespace kestran::station
