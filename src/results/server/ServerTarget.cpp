#include "results/server/ServerTarget.h"

#include "platform/PrintableText.h"

#include <libpq-fe.h>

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

} // namespace

ServerTarget ReadServerTarget(const std::string &setting) {
    const std::string conninfo = IsConnectionString(setting) ? setting : "service=" + setting;
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption *)> options(
        PQconninfoParse(conninfo.c_str(), &error), PQconninfoFree);
    if (!options) {
        const std::string why = error != nullptr ? error : "it cannot be read";
        PQfreemem(error);
        throw ServerTargetError("--results-server: " + platform::PrintableText(why));
    }
    std::map<std::string, std::string> given;
    for (const PQconninfoOption *option = options.get(); option->keyword != nullptr; ++option)
        if (option->val != nullptr && *option->val != '\0')
            given[option->keyword] = option->val;
    if (given.contains("password"))
        throw ServerTargetError(
            std::string("--results-server: a password is never given there: put it in ") +
            kPasswordFiles);
    given.try_emplace("connect_timeout", std::to_string(kConnectTimeoutSeconds));
    given.try_emplace("application_name", "kestran");
    ServerTarget target;
    for (const auto &[keyword, value] : given) {
        target.keywords.push_back(keyword);
        target.values.push_back(value);
    }
    target.name = NameOf(given);
    return target;
}

} // namespace kestran::results
