#include "cli/campaigns/CampaignOutputs.h"

#include "commandline/UsageError.h"

#include <filesystem>
#include <system_error>

namespace kestran::cli {

namespace {

void RefuseRunOutput(const Session &session, const commandline::ArgReader &args,
                     std::string_view option, const std::optional<std::string> &path) {
    const char *taken = !path                         ? nullptr
                        : session.IsLogFile(*path)    ? "--log"
                        : session.IsEventsFile(*path) ? "--events"
                                                      : nullptr;
    if (taken != nullptr)
        throw commandline::UsageError(args.Command() + ": " + std::string(option) + " " +
                                      QuotedPath(*path) + " is the " + taken + " file");
}

// Whether two paths name one file: where both exist, the same file however it is reached
// (another spelling, a link); where one does not yet, the same place.
bool SameFile(const std::string &a, const std::string &b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error))
        return fs::equivalent(a, b, error);
    const fs::path placeA = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path placeB = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && placeA == placeB;
}

} // namespace

ResultPaths ReadResultPaths(const Session &session, commandline::ArgReader &args) {
    ResultPaths paths{args.Option("--csv"), args.Option("--json")};
    RefuseRunOutput(session, args, "--csv", paths.csv);
    RefuseRunOutput(session, args, "--json", paths.json);
    const bool csvFile = paths.csv && *paths.csv != kStandardOutputPath;
    if (paths.csv && !csvFile && session.EventsOnStandardOutput())
        throw commandline::UsageError(args.Command() +
                                      ": --csv - is standard output, where the events go");
    // Rows in the stream the log lines or the messages go to would spoil both; "-" is the way
    // to have them on standard output.
    if (csvFile && session.StandardOutput().IsFile(*paths.csv))
        throw commandline::UsageError(args.Command() + ": --csv " + QuotedPath(*paths.csv) +
                                      " is standard output, where the log goes (--csv - puts "
                                      "the rows there and the log on standard error)");
    if (csvFile && session.StandardError().IsFile(*paths.csv))
        throw commandline::UsageError(args.Command() + ": --csv " + QuotedPath(*paths.csv) +
                                      " is standard error, where the messages go");
    // The document written at the end would replace the rows.
    if (csvFile && paths.json && SameFile(*paths.csv, *paths.json))
        throw commandline::UsageError(args.Command() + ": --csv " + QuotedPath(*paths.csv) +
                                      " and --json " + QuotedPath(*paths.json) +
                                      " name the same file");
    return paths;
}

ResultClaims::ResultClaims(std::string_view command, const ResultPaths &paths) {
    const auto claim = [command](std::optional<OutputClaim> &held, std::string_view option,
                                 const std::string &path) {
        if (held.emplace(path).HeldElsewhere())
            throw commandline::UsageError(std::string(command) + ": " + std::string(option) + " " +
                                          QuotedPath(path) +
                                          " is being written by another run of Kestran");
    };
    if (paths.csv && *paths.csv != kStandardOutputPath)
        claim(csv_, "--csv", *paths.csv);
    if (paths.json)
        claim(json_, "--json", *paths.json);
}

CsvOutput::CsvOutput(Session &session, std::string_view command,
                     const std::optional<std::string> &path)
    : session_(session) {
    if (!path)
        return;
    if (*path == kStandardOutputPath) {
        out_ = &session.StandardOutput();
        return;
    }
    try {
        file_ = FileOutput::Open(*path, FileOutput::Mode::Truncate, session.Signals());
    } catch (const std::system_error &error) {
        throw commandline::UsageError(std::string(command) + ": cannot write " + QuotedPath(*path) +
                                      ": " + error.code().message());
    }
    out_ = file_.get();
    ready_ = out_ != nullptr;
}

void CsvOutput::WriteLine(std::string_view line) {
    if (out_ == nullptr)
        return;
    std::string text(line);
    text += '\n';
    out_->Write(text);
}

void CsvOutput::Close() {
    if (!file_)
        return;
    file_->Close();
    session_.KeepFailure(*file_);
    file_.reset();
    out_ = nullptr;
}

void WriteJson(Session &session, std::string_view command, const std::optional<std::string> &path,
               const std::function<void(campaign::JsonWriter &)> &write) {
    if (!path)
        return;
    std::unique_ptr<FileOutput> file;
    try {
        file = FileOutput::Open(*path, FileOutput::Mode::Truncate, session.Signals());
    } catch (const std::system_error &error) {
        session.KeepFailure("cannot write " + QuotedPath(*path) + ": " + error.code().message());
        return;
    }
    if (!file) {
        session.NoteCutShort(std::string(command) + "'s JSON " + QuotedPath(*path) +
                             " not written: it had no reader yet");
        return;
    }
    campaign::JsonWriter json([&file](std::string_view piece) { file->Write(piece); });
    write(json);
    file->Close();
    if (!file->Failed())
        return;
    session.KeepFailure(*file);
    std::error_code ignored; // the write's failure is what the operator needs to hear
    if (std::filesystem::is_regular_file(*path, ignored))
        std::filesystem::remove(*path, ignored);
}

bool SessionPacer::Wait(uint32_t milliseconds) {
    if (session_.WriteFailed() || csv_.Failed())
        return false;
    return session_.WaitTimer(milliseconds, paced_);
}

} // namespace kestran::cli
