/*
 * Turns page commands and PER runs into records: Begin gathers what is known at the start, and End
 * derives the exit status and then calls runEnded_. Run holds one command on commands_ from
 * beginning to end, while BeginPerRun and EndPerRun drive perRun_ through separate calls. Both
 * recorders open the same database path, so a command can be recorded while a PER run is still
 * open. Ending depends on an open run and not on the setting, so a run begun before the setting
 * went off still gets its end.
 */
#include "app/bench/WindowRecords.h"

#include "platform/Sha256.h"
#include "platform/StoppableClock.h"
#include "platform/Version.h"
#include "results/AdapterText.h"
#include "results/RunSink.h"
#include "results/StoreError.h"

namespace kestran::app {

namespace platform = kestran::platform;
namespace results = kestran::results;
using kestran::link::CommandContext;
namespace klink = kestran::link;

namespace {

// The exit status the runner would give the run.
constexpr int kExitFailure = 1;

// Gives a recorder, not a null pointer, in each of its three cases: an empty one without a
// database, one on the opened store, and one that carries the error text after a StoreError.
std::unique_ptr<results::RunRecorder>
OpenRecorder(const std::optional<std::filesystem::path> &database) {
    if (!database)
        return std::make_unique<results::RunRecorder>();
    try {
        return std::make_unique<results::RunRecorder>(results::OpenRunStore(*database));
    } catch (const results::StoreError &error) {
        auto failed = std::make_unique<results::RunRecorder>();
        failed->Fail(std::string("cannot record in ") + error.what());
        return failed;
    }
}

} // namespace

void WindowRecords::Tee::Append(std::string_view line) {
    page_.Append(line);
    recorder_.Append(line);
}

// options_ is declared before both recorders and so is initialised first; they read the path from
// the member because the parameter has been moved from by then. Declaring it after them would
// break this.
WindowRecords::WindowRecords(const kestran::station::Station &station, Options options)
    : station_(station), options_(std::move(options)), commands_(OpenRecorder(options_.database)),
      perRun_(OpenRecorder(options_.database)) {}

// End also calls runEnded_, so whatever that callback uses must outlive this object.
WindowRecords::~WindowRecords() {
    if (perRun_->RunOpen())
        End(*perRun_, results::RunOutcome::Interrupted, "the window closed",
            klink::Failure::Interrupted);
}

std::string WindowRecords::Failure() const {
    std::string failure = commands_->Failure();
    return failure.empty() ? perRun_->Failure() : failure;
}

// The flag is set only once a text was appended, so calls made while nothing has failed, or while
// the setting is off, leave a later failure still to be told.
void WindowRecords::TellFailure(kestran::log::LogSink &page) {
    if (failureTold_ || !on_)
        return;
    const std::string failure = Failure();
    if (failure.empty())
        return;
    failureTold_ = true;
    page.Append(failure);
}

std::string WindowRecords::AdapterText() const {
    return results::AdapterText(station_.Adapter(), armedFaults_, options_.libraryFolder);
}

void WindowRecords::Begin(results::RunRecorder &recorder, const Begun &begun) {
    const std::string &profile = station_.Profile().file_name;
    std::optional<std::string> hash;
    // Without a profile file the hash stays empty. Otherwise the file is read at each run's
    // beginning, so the record describes its content on disk at that moment.
    if (!profile.empty())
        hash = platform::FileSha256(profileFolder_ / profile);
    recorder.Begin({.uuid = results::NewRunUuid(),
                    .command = begun.command,
                    .kind = begun.kind,
                    .started = std::chrono::system_clock::now(),
                    .version = std::string(kestran::platform::Version()),
                    .station = options_.station,
                    .operatorName = options_.operatorName,
                    .adapter = AdapterText(),
                    .simulated = station_.Adapter().Simulated() != nullptr,
                    .profile = profile,
                    .profileSha256 = hash,
                    .boards = begun.boards,
                    .perBoards = station_.Per().BoardsSetting(),
                    .cyclesPerPoint = begun.cyclesPerPoint});
}

// A passed run drops `why` and gets status 0; a failed or interrupted one keeps it and gets 1.
void WindowRecords::End(results::RunRecorder &recorder, results::RunOutcome outcome,
                        std::string why, klink::Failure failure) {
    const bool passed = outcome == results::RunOutcome::Passed;
    recorder.End({.ended = std::chrono::system_clock::now(),
                  .outcome = outcome,
                  .why = passed ? std::string() : std::move(why),
                  .failure = failure,
                  .exitStatus = passed ? 0 : kExitFailure});
    if (runEnded_)
        runEnded_();
}

klink::Outcome WindowRecords::Run(const Begun &begun, const CommandContext &context,
                                  const Command &command) {
    // Unrecorded, the command writes straight to the page's log and still gets commands_, but with
    // no run begun on it.
    if (!On() || !commands_->Recording()) {
        TellFailure(context.log);
        return command(context, *commands_);
    }
    // The run is begun before the command can log, so its lines fall within the run. The Tee is a
    // local, so the command must not keep the context or its log after returning.
    Begin(*commands_, begun);
    Tee log(context.log, *commands_);
    const CommandContext recorded{context.bench, context.profile, context.mailbox, log};
    klink::Outcome outcome;
    try {
        outcome = command(recorded, *commands_);
    } catch (const kestran::platform::StopRequested &stop) {
        End(*commands_, results::RunOutcome::Interrupted, stop.what(), klink::Failure::Interrupted);
        throw;
    } catch (const std::exception &error) {
        End(*commands_, results::RunOutcome::Failed, error.what(), klink::Failure::None);
        throw;
    }
    // An interruption can also come back as an outcome instead of an exception; it is then
    // recorded as Interrupted, like a thrown stop.
    if (outcome.Ok())
        End(*commands_, results::RunOutcome::Passed, {}, klink::Failure::None);
    else if (outcome.Why() == klink::Failure::Interrupted)
        End(*commands_, results::RunOutcome::Interrupted,
            std::string(klink::FailureText(outcome.Why())), outcome.Why());
    else
        End(*commands_, results::RunOutcome::Failed, std::string(klink::FailureText(outcome.Why())),
            outcome.Why());
    TellFailure(context.log);
    return outcome;
}

void WindowRecords::BeginPerRun(const Begun &begun) {
    // The old run is ended whatever the setting says; with the setting off, no new one follows.
    if (perRun_->RunOpen())
        End(*perRun_, results::RunOutcome::Interrupted, "PER pressed again",
            klink::Failure::Interrupted);
    if (On() && perRun_->Recording())
        Begin(*perRun_, begun);
}

void WindowRecords::EndPerRun(results::RunOutcome outcome, std::string why,
                              klink::Failure failure) {
    // Does nothing when no run is open, as when recording was off at the beginning.
    if (perRun_->RunOpen())
        End(*perRun_, outcome, std::move(why), failure);
}

} // namespace kestran::app
