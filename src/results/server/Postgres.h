#pragma once
// A thin layer over libpq: one connection to the lab's server and the statements sent on it.
// Every failure is a StoreError naming the server. A statement the server does not take in
// (it stopped reading) or does not answer within the target's timeout ends the connection, so
// that a hanging server never holds the station up; so does the sender being told to stop.

#include "results/StoreError.h"
#include "results/server/ServerTarget.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kestran::results {

class PgResult {
public:
    explicit PgResult(pg_result *result);
    int Rows() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;

private:
    std::shared_ptr<pg_result> result_;
};

class PgConnection {
public:
    using Parameters = std::vector<std::optional<std::string>>;

    // Connects to `target`. `keepGoing`, asked now and then while a statement waits for the
    // server, false ends the connection (an interrupt, the window closing).
    explicit PgConnection(const ServerTarget &target, std::function<bool()> keepGoing = {});
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // One statement with its parameters as text ($1, $2...; none: NULL). Throws StoreError.
    PgResult Execute(const std::string &sql, const Parameters &parameters = {});
    const std::string &Name() const { return name_; }
    // False once the connection is lost or given up; after a statement the server refused
    // (a constraint, a text it rejects) it is still open.
    bool Open() const;

private:
    // Waits until the socket can be read (or written) and reads what came; gives up, saying
    // `late`, at the deadline, or when told to stop.
    void Await(bool toWrite, std::chrono::steady_clock::time_point deadline,
               const std::string &late);
    void SendWhole();
    [[noreturn]] void GiveUp(const std::string &why);
    [[noreturn]] void Fail(const std::string &why);

    pg_conn *connection_ = nullptr;
    std::string name_;
    std::chrono::milliseconds timeout_;
    std::function<bool()> keepGoing_;
};

} // namespace kestran::results
