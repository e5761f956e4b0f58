#pragma once
// A relay on 127.0.0.1 in front of the test's server, as a lab's network that stalls: once a
// client has sent `limit` bytes through it, it reads nothing more from that client, though
// the server's answers still come back and the connection stays open. Cut() closes every
// connection, which frees a client stuck in a send.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestran::results {

class StallingRelay {
public:
    StallingRelay(int serverPort, size_t limit) : serverPort_(serverPort), limit_(limit) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A small window, so that a client's send fills it, and then its own buffer, soon.
        const int window = 16 * 1024;
        setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error("the relay cannot listen");
        port_ = ntohs(address.sin_port);
        if (pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("the relay has no pipe");
        accepter_ = std::thread([this] { Accept(); });
    }
    ~StallingRelay() {
        Cut();
        accepter_.join();
        JoinRelays(); // one it may have started meanwhile
        for (const int fd : {listener_, stop_[0], stop_[1]})
            close(fd);
    }
    StallingRelay(const StallingRelay &) = delete;
    StallingRelay &operator=(const StallingRelay &) = delete;

    int Port() const { return port_; }
    // Whether a client has sent its `limit` bytes and is read no more.
    bool Stalled() const { return stalled_; }
    // Closes every connection and takes no more.
    void Cut() {
        if (!cut_.exchange(true)) {
            [[maybe_unused]] const ssize_t woken = write(stop_[1], "!", 1);
        }
        JoinRelays();
    }

private:
    void JoinRelays() {
        const std::lock_guard lock(mutex_);
        for (std::thread &relay : relays_)
            relay.join();
        relays_.clear();
    }

    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }

    void Accept() {
        for (;;) {
            pollfd waits[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(waits, 2, -1);
            if (waits[1].revents != 0)
                return;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in address = Loopback(serverPort_);
            if (connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
                0) {
                close(client);
                close(server);
                continue;
            }
            const std::lock_guard lock(mutex_);
            relays_.emplace_back([this, client, server] { Relay(client, server); });
        }
    }

    // Both ways until either end closes or the relay is cut; the client is read only up to
    // the limit.
    void Relay(int client, int server) {
        size_t fromClient = 0;
        char buffer[16 * 1024];
        for (;;) {
            const bool reading = fromClient < limit_;
            stalled_ = stalled_ || !reading;
            pollfd waits[] = {
                {server, POLLIN, 0}, {stop_[0], POLLIN, 0}, {reading ? client : -1, POLLIN, 0}};
            poll(waits, 3, -1);
            if (waits[1].revents != 0)
                break;
            if (waits[0].revents != 0) {
                const ssize_t got = read(server, buffer, sizeof buffer);
                if (got <= 0 || write(client, buffer, static_cast<size_t>(got)) != got)
                    break;
            }
            if (waits[2].revents != 0) {
                const size_t wanted = std::min(sizeof buffer, limit_ - fromClient);
                const ssize_t got = read(client, buffer, wanted);
                if (got <= 0 || write(server, buffer, static_cast<size_t>(got)) != got)
                    break;
                fromClient += static_cast<size_t>(got);
            }
        }
        close(client);
        close(server);
    }

    const int serverPort_;
    const size_t limit_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> cut_{false};
    std::mutex mutex_;
    std::vector<std::thread> relays_;
    std::thread accepter_;
};

} // namespace kestran::results
