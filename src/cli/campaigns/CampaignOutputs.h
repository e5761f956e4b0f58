#pragma once
// What the runner's campaign commands share: their result files (a CSV written a row at a time
// through the runner's checked outputs, a JSON document written at the end) and the pacer that
// lets the window's periods pass.

#include "campaign/Json.h"
#include "campaign/Pacer.h"
#include "cli/Session.h"
#include "cli/io/OutputClaim.h"
#include "commandline/ArgReader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestran::cli {

// The CSV path that means standard output.
inline constexpr std::string_view kStandardOutputPath = "-";

struct ResultPaths {
    std::optional<std::string> csv;  // "-" for standard output
    std::optional<std::string> json; // a file
};

// "--csv FILE|-" and "--json FILE". Throws commandline::UsageError for a file that is the --log
// or the --events file (rows written over their lines would spoil both), for "-" where the
// events go, or for one file named for both.
ResultPaths ReadResultPaths(const Session &session, commandline::ArgReader &args);

// The result files a command is about to write, held from its start to its end (OutputClaim),
// so that another run of Kestran writing one of them is refused. Throws commandline::UsageError,
// naming `command`, for a file another run holds.
class ResultClaims {
public:
    ResultClaims(std::string_view command, const ResultPaths &paths);

private:
    std::optional<OutputClaim> csv_;
    std::optional<OutputClaim> json_;
};

class CsvOutput {
public:
    // No CSV without a path. Throws commandline::UsageError, naming `command`, when the file cannot
    // be opened.
    CsvOutput(Session &session, std::string_view command, const std::optional<std::string> &path);
    // False when an interrupt came while a FIFO waited for its reader: nothing was opened.
    bool Ready() const { return ready_; }
    // One row or the header; its line end is added.
    void WriteLine(std::string_view line);
    bool Failed() const { return out_ != nullptr && out_->Failed(); }
    // Closes a file it opened and keeps its failure with the session's.
    void Close();

private:
    Session &session_;
    std::unique_ptr<FileOutput> file_;
    Output *out_ = nullptr;
    bool ready_ = true;
};

// Writes the document `write` makes to `path` when given, through the runner's checked
// outputs as the log and the CSV go (an interrupt ends a write blocked on a stalled reader),
// in pieces as it is made. A file that cannot be written whole is a failed write of the run,
// and no cut-short regular file stays; a FIFO that had no reader when an interrupt came is
// work `command` left undone.
void WriteJson(Session &session, std::string_view command, const std::optional<std::string> &path,
               const std::function<void(campaign::JsonWriter &)> &write);

// The window's periods through the session: at once on simulated time, also on the wall clock
// when `paced`. A wait ends the campaign when an interrupt came or a write failed, so that a
// run does not go on producing rows nobody keeps.
class SessionPacer final : public campaign::Pacer {
public:
    SessionPacer(Session &session, bool paced, const CsvOutput &csv)
        : session_(session), paced_(paced), csv_(csv) {}
    bool Wait(uint32_t milliseconds) override;

private:
    Session &session_;
    bool paced_;
    const CsvOutput &csv_;
};

} // namespace kestran::cli
