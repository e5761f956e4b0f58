/*
 * Keeps one fixed table that ties each runner command name to its page, its reach and the window
 * controls that run it. The lookups scan this table from the top: one by command name, one by
 * control name, and one that turns a command's reach into the board text of its record. What the
 * first two hand back points into the table itself, so callers may keep it for the life of the
 * process but can't change it.
 */
#include "station/Commands.h"

namespace kestran::station {

std::span<const Command> Commands() {
    // Built on the first call and never changed after, so the span and each pointer taken from it
    // stay valid.
    static const std::vector<Command> commands = {
        {"swb-sp", Page::Rf, Reach::Dut, {{"Button3"}}},
        {"carrier", Page::Rf, Reach::Dut, {{"BitBtn1"}}},
        {"carrier-data", Page::Rf, Reach::Dut, {{"BitBtn2"}}},
        {"tx",
         Page::Rf,
         Reach::Dut,
         {{"BitBtn4", "prbs9"}, {"BitBtn5", "0x55"}, {"BitBtn6", "0x0f"}}},
        {"rx-test", Page::Rf, Reach::Dut, {{"BitBtn3"}}},
        {"rx-sweep", Page::Rf, Reach::Dut},
        {"read-rx-count", Page::Rf, Reach::Dut, {{"Button1"}}},
        {"read-rssi", Page::Rf, Reach::Dut, {{"BitBtn7"}}},
        {"set-channel", Page::Rf, Reach::Dut, {{"BitBtn8"}}},
        {"set-power", Page::Rf, Reach::Dut, {{"BitBtn9"}}},
        {"set-rf-mode", Page::Rf, Reach::Dut, {{"BitBtn10"}}},
        {"set-gpio", Page::Rf, Reach::Dut, {{"Button2"}}},
        {"pa-off", Page::Rf, Reach::Dut, {{"CheckBox1"}}},
        {"sleep",
         Page::Pm,
         Reach::Dut,
         {{"Button4", "deep"}, {"Button5", "suspend"}, {"Button6", "retention"}}},
        {"burn-id", Page::Per, Reach::IdBoard, {{"Button7", "tx"}, {"Button8", "rx"}}},
        {"per", Page::Per, Reach::PerBoards},
        {"per-sweep", Page::Per, Reach::PerBoards},
        {"per-stop", Page::Per, Reach::PerBoards},
        {"per-set-channel", Page::Per, Reach::PerBoards, {{"Button11"}}},
        {"per-set-power", Page::Per, Reach::PerBoards, {{"Button12"}}},
        {"per-set-rf-mode", Page::Per, Reach::PerBoards, {{"Button13"}}},
        {"bench-state", Page::Bench, Reach::NoBoard},
    };
    return commands;
}

const Command *CommandNamed(std::string_view name) {
    for (const Command &command : Commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// A command with no controls in the table, such as "per", can't be found here. "BitBtn5" gives the
// command "tx" with the control whose argument is "0x55". The first match wins, so a control name
// must stand in one row only.
std::optional<ControlCommand> CommandOfControl(std::string_view name) {
    for (const Command &command : Commands())
        for (const Control &control : command.controls)
            if (control.name == name)
                return ControlCommand{command, control};
    return std::nullopt;
}

std::string BoardsOf(std::string_view name, std::string_view argument) {
    const Command *command = CommandNamed(name);
    switch (command ? command->reach : Reach::Dut) {
    case Reach::Dut:
        return "dut";
    case Reach::PerBoards:
        return "tx,rx";
    case Reach::IdBoard:
        // An empty argument, like anything but these two spellings, counts as the TX board.
        return argument == "rx" || argument == "RX" ? "rx" : "tx";
    case Reach::NoBoard:
        break;
    }
    return "";
}

} // namespace kestran::station
