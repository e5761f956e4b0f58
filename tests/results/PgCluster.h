#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, started on a
// free local port with pg_ctl, stopped and removed at the end. As root it runs as the postgres
// user, which PostgreSQL requires. Role "bench" logs in over TCP with a password; the test
// names it in a password file, never in a connection string.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kestran::results {

class PgCluster {
public:
    static constexpr const char *kWrongPassword = "not-the-password-9731";

    PgCluster() {
        char folder[] = "/tmp/kestran-pg-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            throw std::runtime_error("no temporary folder");
        folder_ = folder;
        bin_ = Binaries();
        port_ = FreePort();
        if (geteuid() == 0) {
            const passwd *postgres = getpwnam("postgres");
            if (postgres == nullptr || chown(folder, postgres->pw_uid, postgres->pw_gid) != 0)
                throw std::runtime_error("the postgres user cannot own " + folder_.string());
            as_ = "runuser -u postgres -- ";
        }
        Run(bin_ + "/initdb -D " + Data() + " -A trust -U postgres --no-sync >/dev/null");
        std::ofstream(folder_ / "data" / "pg_hba.conf")
            << "local all all trust\nhost all postgres 127.0.0.1/32 trust\n"
               "host all all 127.0.0.1/32 scram-sha-256\n";
        Start();
        try {
            Psql("CREATE ROLE bench LOGIN PASSWORD 'right-password'");
            Psql("CREATE DATABASE lab OWNER bench");
        } catch (...) {
            Stop();
            throw;
        }
        std::ofstream passfile(PassFile(true));
        // Any port: a relay in front of the server has its own.
        passfile << "127.0.0.1:*:lab:bench:right-password\n";
        std::ofstream(PassFile(false))
            << "127.0.0.1:" << port_ << ":lab:bench:" << kWrongPassword << "\n";
        std::filesystem::permissions(PassFile(true), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
        std::filesystem::permissions(PassFile(false), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
    }
    ~PgCluster() {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        std::filesystem::remove(PassFile(true), ignored);
        std::filesystem::remove(PassFile(false), ignored);
    }

    // The lab's database as a station reaches it; `rightPassword` chooses the password file,
    // `port` a relay's port instead of the server's own.
    std::string ConnInfo(bool rightPassword = true, int connectTimeout = 10, int port = 0) const {
        return "host=127.0.0.1 port=" + std::to_string(port != 0 ? port : port_) +
               " dbname=lab user=bench connect_timeout=" + std::to_string(connectTimeout) +
               " passfile=" + PassFile(rightPassword).string();
    }
    // One value from the server, as the superuser sees it.
    std::string Query(const std::string &sql) const {
        const std::string out = (folder_ / "query.out").string();
        Run(as_ + "env PGOPTIONS=--client-min-messages=warning " + bin_ + "/psql -X -q -t -A -h " +
            folder_.string() + " -p " + std::to_string(port_) + " -U postgres -d lab -c \"" + sql +
            "\" > " + out);
        std::ifstream in(out);
        std::string value;
        std::getline(in, value);
        return value;
    }
    void Start() {
        Run(as_ + bin_ + "/pg_ctl -D " + Data() + " -w -s -l " + (folder_ / "log").string() +
            " -o \"-p " + std::to_string(port_) + " -k " + folder_.string() +
            " -c listen_addresses=127.0.0.1 -c fsync=off\" start");
    }
    // As a crash would: the server goes at once, its clients' connections with it.
    void Stop() {
        std::system(
            (as_ + bin_ + "/pg_ctl -D " + Data() + " -s -m immediate stop 2>/dev/null").c_str());
    }
    int Port() const { return port_; }
    // The postmaster, for a test that stops it answering.
    int ServerPid() const {
        std::ifstream pidFile(folder_ / "data" / "postmaster.pid");
        int pid = 0;
        pidFile >> pid;
        return pid;
    }

private:
    static std::string Binaries() {
        std::string found;
        for (const auto &entry : std::filesystem::directory_iterator("/usr/lib/postgresql"))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb") &&
                entry.path().string() > found)
                found = entry.path().string();
        if (found.empty())
            throw std::runtime_error("no PostgreSQL server: scripts/install-deps test brings it");
        return found + "/bin";
    }
    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(probe, reinterpret_cast<sockaddr *>(&address), size);
        getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
        close(probe);
        return ntohs(address.sin_port);
    }
    std::string Data() const { return (folder_ / "data").string(); }
    std::filesystem::path PassFile(bool right) const {
        return std::filesystem::temp_directory_path() /
               ("kestran-pgpass-" + std::to_string(port_) + (right ? "-right" : "-wrong"));
    }
    void Psql(const std::string &sql) const {
        Run(as_ + bin_ + "/psql -X -q -h " + folder_.string() + " -p " + std::to_string(port_) +
            " -U postgres -d postgres -c \"" + sql + "\" >/dev/null");
    }
    void Run(const std::string &command) const {
        const std::string full = as_.empty() || command.starts_with(as_) ? command : as_ + command;
        if (std::system(full.c_str()) != 0)
            throw std::runtime_error("failed: " + full);
    }

    std::filesystem::path folder_;
    std::string bin_;
    std::string as_;
    int port_ = 0;
};

} // namespace kestran::results
