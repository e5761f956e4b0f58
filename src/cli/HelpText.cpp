/*
 * Puts together the texts for --help and --version. HelpText joins three fixed blocks with two
 * generated parts: the command list, read from CommandTable, and the simulated bench's faults,
 * from SimFaultHelp. A command added to the table therefore shows up by itself, while the options,
 * the exit statuses and the notes on plans and results are typed in by hand and have to be changed
 * together with the code that carries them out. The order of the parts matters, since a block may
 * end with the heading for the part after it.
 */
#include "cli/HelpText.h"

#include "cli/commands/Commands.h"
#include "commandline/ExitStatus.h"
#include "platform/Version.h"
#include "sim/SimFaults.h"

namespace kestran::cli {

namespace {

// A raw string: spaces and line breaks are printed as typed, so the columns hold only while they
// are aligned here, and a closing parenthesis directly followed by a double quote would end the
// text early. ParseGlobalOptions reads the options listed here but shares no names with this text,
// so a new or renamed option has to be entered in both. The block ends with the heading of the
// command list, which HelpText appends right after it.
constexpr std::string_view kHead = R"(Usage: kestran-cli [OPTIONS] COMMAND [ARGS]
       kestran-cli [OPTIONS] --script FILE
       kestran-cli [OPTIONS] plan FILE --serial SN

Runs the controls of Kestran's RF, PM and PER pages without a window and prints the
lines the page's log would show, byte for byte, one per line on standard output. Its
own messages go to standard error, each starting with "kestran-cli: ".

Options:
  --config DIR        the profile folder (default: config beside kestran-cli;
                      $XDG_CONFIG_HOME/kestran/config once installed)
  --chip FILE         the profile, a file name as the chip selector lists it
                      (default: the first)
  --sim NAME[=VALUE]  a fault of the simulated bench; may be given more than once
  --log FILE          also append the log lines to FILE
  --events -|fd:N|FILE
                      a plan's events as JSON Lines, one object a line, flushed
                      as each happens (see the README): - on standard output (the
                      log lines then go to standard error), fd:N on a file
                      descriptor given open, or FILE (emptied first)
  --trace             every adapter call on standard error as it completes, e.g.
                      WriteMemory handle=257 addr=0x00008009 len=1 data=FF
  --realtime          the simulated bench on the wall clock, not on simulated time
  --force             run a command the profile hides from the window (the PM page,
                      a sleep button, the PER page); refused otherwise (exit 2)
  --script FILE       one command a line, '#' starts a comment; stops at the first
                      command that does not exit 0 and exits with its status; the
                      PER run's boards and count carry from line to line. Every line
                      is checked before the first runs; a line above 4096 bytes or a
                      script above 16 MiB is refused (exit 2)
  --results FILE|none the results database every command is recorded in (default:
                      $XDG_DATA_HOME/kestran/results.sqlite); none: no record
  --results-server CONNINFO|none
                      also send the runs to the lab's PostgreSQL server: a libpq
                      connection string or service name, never with a password (put
                      it in ~/.pgpass or the service file); none: not even the
                      settings' server
  --operator NAME     the operator in the records (default: the user)
  --version           the version, then exit
  --help              this text
  --                  ends the options: every word after it is the command's name
                      or a positional argument, even one that starts with "--"

Commands (the window's defaults where an option is left out: "PA" unticked, the
first entry of every list, "Unlimited" packets, IO wake-up on the first pin):
)";

// Begins with a line break, which leaves a blank line after the last command's example, and ends
// with the faults heading, so SimFaultHelp has to follow directly. The PER formula agrees with the
// figures in ResultsJson.h: 100 cycles send 100 * 1000 = 100000 packets, and 99012 received give
// (100000 - 99012) / 100000 = 0.00988. Under --max-per 0.05 that run passes, as only a PER above
// the limit, or none at all, fails.
constexpr std::string_view kTail = R"(
MHZ and SECONDS are sent as typed, converted as the window converts them; text that
is not an integer ends the command with the window's message on standard error.
PIN and NAME are names as the window's lists show them for the chosen chip.

PER timing: with --cycles the simulated bench runs the cycles in simulated time
(per --cycles 1000 takes well under a second); --realtime keeps the window's pace.
Without --cycles the run keeps the window's pace on the wall clock until Ctrl-C or
SIGTERM, then stops as "Stop" does: its normal end. A PER run ends with a summary of
its complete cycles (packets sent are 1000 a cycle, PER is (sent - received) / sent), a
sweep with a table of its points. "--csv -" writes the CSV to standard output; the log
lines of the whole run then go to standard error. CSV rows carry the wall-clock time
(ISO 8601 UTC), the elapsed bench time, the profile and the setting; --json FILE writes
the whole run or sweep as one document at its end.

Results (the database of --results; not recorded themselves):
  results list [--since DATE] [--profile FILE] [--outcome O] [--station NAME]
               [--board dut|tx|rx] [--kind COMMAND] [--serial SN] [--last N]
               [--from-server]
      the last N (50) runs, newest first; O is passed, failed, interrupted or
      'write failed'; SN a board's serial: its test plans' runs; --from-server
      lists the runs of every station on the --results-server instead
  results show RUN          one run: its record, measurements and log
  results export RUN --format csv|json|junit
  results compare RUN RUN   the PER of two PER runs or sweeps, point by point
  results sync              send the runs the --results-server does not have
  report [--since DATE] [--until DATE] [--plan FILE] [--station NAME] [--serial SN]
         [--lot LOT] [--from-server] --html FILE
      one HTML file that opens anywhere: yield (first-pass and final) by plan,
      station and day, the steps that failed plan runs, each limited figure's
      spread, Cp, Cpk and control charts, each board's runs; DATE a UTC date
      (--until: to its end) or time; --from-server: of every station's runs on
      the --results-server

Test plans (see docs/plans.md of the guide for the plan and limits files):
  plan FILE --serial SN [--lot LOT]
      runs the plan's steps on the board SN, each judged pass, marginal, fail or
      error (a fault of the bench, not of the board) against its limits and tried
      again as the plan says; every attempt is recorded with SN (and the lot or
      batch LOT, which a report can be of). The exit status is
      the overall verdict: 0 pass (and marginal where the plan says marginal = pass),
      1 fail or marginal, 5 a bench error, 2 a bad plan or limits file (nothing runs)

LIST: comma-separated channels in MHz and ranges FROM:TO[:STEP] ("2402,2440:2480:20"),
or names as the window's lists show them ("7dbm,0dbm"). X: a PER from 0 to 1.

Interrupts: SIGINT (Ctrl-C) or SIGTERM during start-up (reading the script, opening
a --log or --events FIFO, scanning the profiles) ends the run at once: no command runs. Later, the
command under way ends first (its own waits are the window's, a few seconds at most),
a PER run stops after its current cycle, and no further command starts. Whatever was
written stays whole: every log line and CSV row is written whole or not at all. On
Windows, Ctrl-C is SIGINT; Ctrl-Break and closing the console window are SIGTERM.

The simulated bench is used unless the adapter library is installed (Windows). Its
DUT speaks the chosen chip's link variant. Faults (--sim NAME[=VALUE]):
)";

// 130 and 143 follow the shell convention of 128 plus the signal's number: SIGINT is 2, SIGTERM is
// 15. Where several endings meet, ExitStatus.h gives the order: a failed write comes before a
// usage error, that before a failed command, and that before an interrupt. A run that fills the
// disk and is then interrupted thus exits with 4, not 130.
constexpr std::string_view kExitStatus = R"(
Exit status:
  0    every command ran to its end and carried out what it was for (an endless per
       ended by an interrupt included)
  1    a command failed, as its log shows: "VK58 EVK: Not Found", "VK58 EVK: No Swire
       Slave Device", "Timeout", an erase error or ERROR verdict of ID burning, a
       missing or unanswering USB board, no PA pin selected or a bad register address;
       or a per or per-sweep with --max-per X whose PER is above X (the worst point's
       for a sweep), or has no figure at all (no complete cycle: nothing passed)
  2    a usage error, or a value that does not convert (the message on standard
       error)
  3    the profile folder is missing or cannot be read, or a profile file is larger
       than 16 MiB (the error on standard error)
  4    a write to standard output, standard error, the --log file or a CSV failed (a
       full disk, a closed pipe, a stalled reader given up at an interrupt), or the
       record in the results database did (locked, read-only, damaged, newer); standard
       error names the file and the error
  5    a plan's bench error: a step could not be judged (no adapter, a board missing
       or not answering, a count not read); the board was neither passed nor failed
  130  SIGINT left work undone: a command not run, or a per --cycles, a per-sweep or
       an rx-sweep stopped early (its rows so far are kept);
       standard error says what
  143  the same for SIGTERM
)";

} // namespace

// Ends its own line, as in "kestran-cli 2.1.0" and a newline, so it can be printed as it is;
// HelpText counts on that newline too.
std::string VersionText() {
    return "kestran-cli " + std::string(platform::Version()) + "\n";
}

std::string HelpText() {
    // The version's newline and this one together make the blank line above "Usage:". kHead is
    // turned into a std::string because + does not join a string and a string_view, while the +=
    // lines below take a view directly.
    std::string text = VersionText() + "\n" + std::string(kHead);
    // Follows the table's order: RF, PM, PER, then bench commands. No session or chip is involved,
    // so PER commands are listed even when the profile hides their page; ReadCommand checks that
    // when the command is used.
    for (const CommandSpec &spec : CommandTable()) {
        text += "  " + std::string(spec.name);
        // An empty synopsis means the name stands alone; the test keeps a trailing space off its
        // line.
        if (!spec.synopsis.empty())
            text += " " + std::string(spec.synopsis);
        // Six spaces set the summary and the example under the name, which stands at two. The
        // newline at the end lets the next name start its own line.
        text += "\n      " + std::string(spec.summary) + "\n      e.g. " +
                std::string(spec.example) + "\n";
    }
    text += kTail;
    // Has to come straight after kTail, whose last line is the heading for this list.
    text += sim::SimFaultHelp();
    text += kExitStatus;
    return text;
}

} // namespace kestran::cli
