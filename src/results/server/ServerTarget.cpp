#include "results/server/ServerTarget.h"

#include "platform/PrintableText.h"

#include <libpq-fe.h>

#include <charconv>
#include <map>
#include <memory>

namespace kestran::results {

namespace {

// Where libpq itself looks for the password and the service file.
#ifdef _WIN32
constexpr const char *kPasswordFiles =
    "the password file (%APPDATA%\\postgresql\\pgpass.conf or PGPASSFILE) or the service file "
    "(%APPDATA%\\postgresql\\.pg_service.conf or PGSERVICEFILE)";
#else
constexpr const char *kPasswordFiles =
    "the password file (~/.pgpass or PGPASSFILE) or the service file (~/.pg_service.conf or "
    "PGSERVICEFILE)";
#endif

bool IsConnectionString(const std::string &setting) {
    return setting.find('=') != std::string::npos || setting.starts_with("postgresql://") ||
           setting.starts_with("postgres://");
}

std::string NameOf(const std::map<std::string, std::string> &given) {
    const auto value = [&](const char *key, const char *fallback) {
        const auto found = given.find(key);
        return found != given.end() ? found->second : std::string(fallback);
    };
    if (given.contains("service") && !given.contains("host"))
        return "results server (service " + value("service", "") + ")";
    return "results server '" + value("host", "local socket") + ":" + value("port", "5432") + "/" +
           value("dbname", "") + "'";
}

// Whether libpq quoted `quoted` from `setting` as a keyword ("invalid connection option
// "hots""): a word the setting gives a value to. Anything else it quotes may be the password.
bool IsKeyword(const std::string &quoted, const std::string &setting) {
    if (quoted.empty() ||
        quoted.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
        return false;
    for (size_t at = setting.find(quoted); at != std::string::npos;
         at = setting.find(quoted, at + 1)) {
        const size_t next = setting.find_first_not_of(' ', at + quoted.size());
        if (next != std::string::npos && setting[next] == '=')
            return true;
    }
    return false;
}

// libpq's reason why `setting` cannot be read, on one line, without the parts of the setting
// it quotes (the whole URI, a percent-encoded password) but for single characters and keywords.
std::string ParseFailure(const char *error, const std::string &setting) {
    std::string why = error != nullptr ? error : "it cannot be read";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
        why.pop_back();
    std::string shown;
    for (size_t at = 0; at < why.size();) {
        const size_t open = why.find('"', at);
        // The quote ends at the farthest mark that makes the quoted text a part of the setting,
        // which may hold marks itself; else at the next.
        size_t close = std::string::npos;
        for (size_t end = why.rfind('"'); open != std::string::npos && end > open;
             end = why.rfind('"', end - 1))
            if (setting.find(why.substr(open + 1, end - open - 1)) != std::string::npos) {
                close = end;
                break;
            }
        if (close == std::string::npos && open != std::string::npos)
            close = why.find('"', open + 1);
        if (close == std::string::npos) {
            shown += why.substr(at);
            break;
        }
        const std::string quoted = why.substr(open + 1, close - open - 1);
        const bool safe = quoted.size() <= 1 || IsKeyword(quoted, setting);
        shown += why.substr(at, open - at) + (safe ? '"' + quoted + '"' : "\"...\"");
        at = close + 1;
    }
    return platform::PrintableText(shown);
}

} // namespace

std::chrono::milliseconds ReadServerTimeout(const std::optional<std::string> &setting) {
    if (!setting)
        return kAnswerTimeout;
    int seconds = 0;
    const char *end = setting->data() + setting->size();
    const auto read = std::from_chars(setting->data(), end, seconds);
    if (read.ec != std::errc{} || read.ptr != end || seconds < 1 || seconds > 3600)
        throw ServerTargetError("a number of seconds from 1 to 3600, not '" +
                                platform::PrintableText(*setting) + "'");
    return std::chrono::seconds(seconds);
}

ServerTarget ReadServerTarget(const std::string &setting, std::chrono::milliseconds timeout) {
    const std::string conninfo = IsConnectionString(setting) ? setting : "service=" + setting;
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption *)> options(
        PQconninfoParse(conninfo.c_str(), &error), PQconninfoFree);
    if (!options) {
        const std::string why = ParseFailure(error, setting);
        PQfreemem(error);
        throw ServerTargetError(why);
    }
    std::map<std::string, std::string> given;
    for (const PQconninfoOption *option = options.get(); option->keyword != nullptr; ++option)
        if (option->val != nullptr && *option->val != '\0')
            given[option->keyword] = option->val;
    if (given.contains("password"))
        throw ServerTargetError(std::string("a password is never given there: put it in ") +
                                kPasswordFiles);
    given.try_emplace("connect_timeout", std::to_string(kConnectTimeoutSeconds));
    given.try_emplace("application_name", "kestran");
    ServerTarget target;
    for (const auto &[keyword, value] : given) {
        target.keywords.push_back(keyword);
        target.values.push_back(value);
    }
    target.name = NameOf(given);
    target.timeout = timeout;
    return target;
}

} // namespace kestran::results
