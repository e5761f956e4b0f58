#pragma once
// The lab's server as the operator names it: a libpq connection string ("host=lab-db
// dbname=kestran user=bench sslmode=verify-full", or a postgresql:// URI) or the name of a
// service in the user's service file. TLS is libpq's: sslmode and its friends pass through.
//
// A password is never taken from the command line or a settings file, where others could read
// it (the process list, shell history, a shared file): it is refused, and belongs in the
// password file (~/.pgpass, PGPASSFILE) or the service file (~/.pg_service.conf,
// PGSERVICEFILE), which libpq reads by itself.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestran::results {

class ServerTargetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A connection attempt gives up after this unless the setting has a connect_timeout.
inline constexpr int kConnectTimeoutSeconds = 10;
// A statement the server does not take in or answer within this fails, and the connection is
// left, unless the station's settings say otherwise.
inline constexpr std::chrono::seconds kAnswerTimeout{30};

struct ServerTarget {
    std::vector<std::string> keywords; // for PQconnectdbParams, password never among them
    std::vector<std::string> values;
    std::string name; // for messages: "results server 'lab-db:5432/kestran'"
    // How long a statement may go without the server taking any of it, or without its answer.
    std::chrono::milliseconds timeout = kAnswerTimeout;
};

// Throws ServerTargetError for a setting libpq cannot read, or one that holds a password; its
// message never quotes the setting, which may hold a password, and names not where the setting
// came from, which the caller says.
ServerTarget ReadServerTarget(const std::string &setting,
                              std::chrono::milliseconds timeout = kAnswerTimeout);

// The timeout from its setting in whole seconds (1 to 3600); none: kAnswerTimeout. Throws
// ServerTargetError for anything else.
std::chrono::milliseconds ReadServerTimeout(const std::optional<std::string> &setting);

} // namespace kestran::results
