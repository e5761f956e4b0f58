#pragma once
// A thin layer over libpq: one connection to the lab's server and the statements sent on it.
// Every failure is a StoreError naming the server; a statement the server does not answer
// within the connection's statement timeout ends the connection, so that a hanging server
// never holds the station up.

#include "results/StoreError.h"

#include <chrono>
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

    // `keywords` and `values` as PQconnectdbParams takes them. `name` names the server in
    // messages. A statement not answered within `answerTimeout` fails.
    PgConnection(const std::vector<std::string> &keywords, const std::vector<std::string> &values,
                 std::string name, std::chrono::milliseconds answerTimeout);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // One statement with its parameters as text ($1, $2...; none: NULL). Throws StoreError.
    PgResult Execute(const std::string &sql, const Parameters &parameters = {});
    const std::string &Name() const { return name_; }

private:
    [[noreturn]] void Fail(const std::string &why);

    pg_conn *connection_ = nullptr;
    std::string name_;
    std::chrono::milliseconds answerTimeout_;
};

} // namespace kestran::results
