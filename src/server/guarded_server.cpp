// The HTTP server with what a server open to anyone needs around cpp-httplib's own request
// handling: each connection is admitted only while the server holds fewer than its limit in
// all and from that address; a connection that sends no request within a few seconds is
// closed; a request must arrive whole within a time limit and a size limit.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <chrono>
#include <map>
#include <mutex>

#include "server/server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto readLimit = std::chrono::seconds(5);       // one wait for bytes
constexpr auto requestLimit = std::chrono::seconds(10);   // a whole request, headers and body
constexpr auto writeLimit = std::chrono::seconds(5);      // one wait for the client to take bytes
constexpr std::size_t maxRequestBytes = maxRequestBody + 32 * 1024;
constexpr int requestsPerConnection = 100;

std::mutex holding;
int heldInAll = 0;
std::map<std::string, int> heldFrom;

bool Admit(const std::string& address, const ServerOptions& options) {
    // Behind a proxy, every player comes through the proxy's own connections from this
    // machine: only the limit in all holds for them.
    const bool proxy = options.behindProxy && (address == "127.0.0.1" || address == "::1");
    std::lock_guard lock(holding);
    int& mine = heldFrom[address];
    if (heldInAll >= options.connections || (mine >= options.connectionsPerAddress && !proxy)) {
        if (mine == 0) heldFrom.erase(address);
        return false;
    }
    ++heldInAll;
    ++mine;
    return true;
}

void Release(const std::string& address) {
    std::lock_guard lock(holding);
    --heldInAll;
    if (--heldFrom[address] == 0) heldFrom.erase(address);
}

bool Crowded(const ServerOptions& options) {
    std::lock_guard lock(holding);
    return heldInAll * 4 >= options.connections * 3;
}

std::string AddressOf(int sock, bool peer, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    port = -1;
    if ((peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
              : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length)) != 0)
        return "";
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

// One connection's bytes, read through a buffer, with the request's time and size limits.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(int sock, std::string address, int port) : sock_(sock), address_(std::move(address)), port_(port) {}

    // Waits for the next request's first bytes, at most `idle`.
    bool AwaitRequest(std::chrono::seconds idle) {
        if (next_ < end_) return true;
        return Wait(POLLIN, Clock::now() + idle);
    }
    void StartRequest() {
        deadline_ = Clock::now() + requestLimit;
        bytesRead_ = 0;
    }
    // A read refused for time or size: the library answers 400 and would go on reading the
    // rest as further requests.
    bool Failed() const { return failed_; }

    bool is_readable() const override {
        return next_ < end_ || Wait(POLLIN, std::min(deadline_, Clock::now() + readLimit));
    }
    bool is_writable() const override { return Wait(POLLOUT, Clock::now() + writeLimit); }

    ssize_t read(char* bytes, size_t size) override {
        if (next_ == end_) {
            if (bytesRead_ >= maxRequestBytes) {
                failed_ = true;
                return -1;
            }
            // Bytes already there are taken at once; only for the rest does it wait, within
            // the limits.
            ssize_t got = recv(sock_, buffer_, sizeof buffer_, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!is_readable()) {
                    failed_ = true;
                    return -1;
                }
                got = recv(sock_, buffer_, sizeof buffer_, 0);
            }
            if (got <= 0) {
                failed_ = true;
                return got;
            }
            next_ = 0;
            end_ = size_t(got);
            bytesRead_ += size_t(got);
        }
        const size_t taken = std::min(size, end_ - next_);
        std::copy_n(buffer_ + next_, taken, bytes);
        next_ += taken;
        return ssize_t(taken);
    }
    // An answer's head and body are written separately: gathered here, they leave in one
    // packet, and the client wakes once for the answer, not once for each part.
    ssize_t write(const char* bytes, size_t size) override {
        if (unsent_.size() + size > sendBuffer && !Flush()) return -1;
        if (size >= sendBuffer) return SendAll(bytes, size) ? ssize_t(size) : -1;
        unsent_.append(bytes, size);
        return ssize_t(size);
    }
    // Sends what was gathered; false when the client does not take it in time.
    bool Flush() {
        const bool sent = SendAll(unsent_.data(), unsent_.size());
        unsent_.clear();
        return sent;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = address_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        if (localPort_ < 0) localAddress_ = AddressOf(sock_, false, localPort_);
        ip = localAddress_;
        port = localPort_;
    }
    socket_t socket() const override { return sock_; }

private:
    static constexpr size_t sendBuffer = 16 * 1024;

    // Waits for room only when the socket has none, each wait within the write limit.
    bool SendAll(const char* bytes, size_t size) {
        while (size > 0) {
            const ssize_t sent = send(sock_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                bytes += sent;
                size -= size_t(sent);
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !is_writable()) {
                return false;
            }
        }
        return true;
    }

    bool Wait(short what, Clock::time_point until) const {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd one{sock_, what, 0};
            const int ready = poll(&one, 1, int(left));
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }

    int sock_;
    std::string address_;
    int port_;
    char buffer_[4096];
    std::string unsent_;
    mutable std::string localAddress_;
    mutable int localPort_ = -1;
    size_t next_ = 0, end_ = 0;
    size_t bytesRead_ = 0;
    bool failed_ = false;
    Clock::time_point deadline_ = Clock::now();
};

void Close(int sock) {
    shutdown(sock, SHUT_RDWR);
    close(sock);
}

}  // namespace

GuardedServer::GuardedServer(const ServerOptions& options) : options_(options) {
    // Enough threads for every connection held and a few more, so that a connection over
    // the limits is always turned away at once rather than waiting behind held ones.
    const auto threads = size_t(options.connections + 16);
    new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    set_payload_max_length(maxRequestBody);
    set_keep_alive_max_count(requestsPerConnection);
    set_keep_alive_timeout(options.idleSeconds);
}

bool GuardedServer::ServeOn(int socket) {
    svr_sock_ = socket;
    return listen_after_bind();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    int port = -1;
    const std::string address = AddressOf(sock, true, port);
    if (!Admit(address, options_)) {
        static const char busy[] =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\nRetry-After: 5\r\n\r\n";
        [[maybe_unused]] const ssize_t sent = send(sock, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        Close(sock);
        return false;
    }
    GuardedStream stream(sock, address, port);
    for (int served = 0; svr_sock_ != INVALID_SOCKET && served < requestsPerConnection; ++served) {
        if (!stream.AwaitRequest(std::chrono::seconds(options_.idleSeconds))) break;
        stream.StartRequest();
        // Near the limit, each connection serves one request and is closed, making room.
        const bool last = served + 1 == requestsPerConnection || Crowded(options_);
        bool closed = false;
        // Ranges are not served: many ranges of one file in one request would multiply the
        // bytes sent by thousands, and the site's files are small.
        const bool ok = process_request(stream, last, closed, [](httplib::Request& request) {
            request.ranges.clear();
            request.headers.erase("Range");
        });
        const bool flushed = stream.Flush();
        if (!ok || !flushed || closed || last || stream.Failed()) break;
    }
    Release(address);
    Close(sock);
    return true;
}
