/*
 * Opens, fills and closes the result files a campaign command asks for. ReadResultPaths settles
 * the paths without opening anything, CsvOutput then takes rows one at a time, and WriteJson
 * writes a finished document in one go. A path refused at the start is thrown as a usage error,
 * while a failure in closing the CSV or writing the document is kept in the session.
 */
#include "cli/CampaignOutputs.h"

#include "campaign/ResultFile.h"
#include "commandline/UsageError.h"

#include <cstring>
#include <system_error>

namespace kestran::cli {

namespace {

void RefuseLogFile(const Session &session, const commandline::ArgReader &args,
                   std::string_view option, const std::optional<std::string> &path) {
    if (path && session.IsLogFile(*path))
        throw commandline::UsageError(args.Command() + ": " + std::string(option) + " " +
                                      QuotedPath(*path) + " is the --log file");
}

} // namespace

ResultPaths ReadResultPaths(const Session &session, commandline::ArgReader &args) {
    ResultPaths paths{args.Option("--csv"), args.Option("--json")};
    RefuseLogFile(session, args, "--csv", paths.csv);
    RefuseLogFile(session, args, "--json", paths.json);
    // The document written at the end would replace the rows.
    if (paths.csv && paths.json && *paths.csv == *paths.json)
        throw commandline::UsageError(args.Command() + ": --csv and --json name the same file " +
                                      QuotedPath(*paths.json));
    return paths;
}

CsvOutput::CsvOutput(Session &session, std::string_view command,
                     const std::optional<std::string> &path)
    : session_(session) {
    if (!path)
        return;
    // Standard output belongs to the session: file_ stays empty, so Close leaves it open.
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
    // Open can give back null without throwing; WriteLine then drops every row.
    ready_ = out_ != nullptr;
}

void CsvOutput::WriteLine(std::string_view line) {
    if (out_ == nullptr)
        return;
    // Row and newline go out in one Write, so nothing can fall between them.
    std::string text(line);
    text += '\n';
    out_->Write(text);
}

void CsvOutput::Close() {
    if (!file_)
        return;
    file_->Close();
    // Closing can itself fail, so this comes after Close and before reset destroys the file.
    session_.KeepFailure(*file_);
    file_.reset();
    out_ = nullptr;
}

void WriteJson(Session &session, const std::optional<std::string> &path,
               const std::string &document) {
    if (!path)
        return;
    try {
        campaign::WriteTextFile(*path, document);
    } catch (const campaign::WriteError &error) {
        // With errno 0 a fixed text is used, since strerror(0) would describe success.
        const int code = error.Errno();
        session.KeepFailure("cannot write " + QuotedPath(*path) + ": " +
                            (code != 0 ? std::strerror(code) : "write failed"));
    }
}

bool SessionPacer::Wait(uint32_t milliseconds) {
    // Tested before the timer starts, so a failed output returns false at once and not after the
    // whole period.
    if (session_.WriteFailed() || csv_.Failed())
        return false;
    return session_.WaitTimer(milliseconds, paced_);
}

} // namespace kestran::cli
