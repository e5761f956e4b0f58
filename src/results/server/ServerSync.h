#pragma once
// Sends the runs of the station's database to the lab's server, each exactly once.
//
// A run goes when it has ended, in one transaction of its own that inserts its row (keyed by
// its UUID, unique across stations) and, only when the row was new, its log lines and
// measurements; after the server's commit the station marks it sent. A crash between the two
// leaves it unmarked, and the next send finds its row there and only marks it: the server
// has every run once, whether the server was down for an hour, the sender was killed half-way
// or two senders (two stations, or the window and a runner of one) send at once.
//
// A run the server refuses (a rule of the lab's, a text it rejects) is rolled back there and
// left unsent, to be tried again at the next send; the runs after it go. A connection lost or
// given up ends the sending.

#include "results/server/Postgres.h"
#include "results/server/ServerTarget.h"
#include "results/store/Sqlite.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kestran::results {

struct SyncReport {
    size_t sent = 0;     // runs the server took now
    size_t known = 0;    // runs the server had already (a send cut off before its mark)
    size_t waiting = 0;  // ended runs still not sent, the refused ones among them
    size_t refused = 0;  // runs the server refused
    std::string refusal; // why it refused the first of them: "... refused run 3: ..."
    std::string failure; // why the sending stopped; empty when it went to the end
};

// What kept runs from the server, refusals first ("results server 'lab:5432/k' refused 2 runs
// (run 3: ...); ..."); empty when every ended run went.
std::string SyncTrouble(const SyncReport &report);

struct SyncHooks {
    // Called after the server committed a run and before the station marks it, for tests of
    // a sender that dies right there: an exception thrown here ends the sending.
    std::function<void(int64_t run)> afterServerCommit;
    // Asked before each run and now and then while the server is waited for: false stops the
    // sending (an interrupt, the window closing), the run under way left unsent.
    std::function<bool()> keepGoing;
};

// Creates the server's tables when they are missing; sends what `local` has not sent yet,
// oldest first. Never throws for the server or the local file: the report says what failed.
SyncReport SendRuns(SqliteDatabase &local, const ServerTarget &server, const SyncHooks &hooks = {});

// The server's tables (schema "kestran"), for tests and the lab's own queries.
void PrepareServer(PgConnection &server);

} // namespace kestran::results
