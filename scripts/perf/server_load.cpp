// A load of games sent and hall-of-fame reads on a zantel-server of 127.0.0.1, each at a steady
// rate for a few seconds, on kept-alive connections from addresses of their own (127.0.0.x,
// as many players). Each request's time runs from when it was due, not from when it went out,
// so a server that falls behind shows in the figures.
//
//   server_load PORT SECONDS GAMES-PER-SECOND READS-PER-SECOND RECORDINGS-FILE
//
// RECORDINGS-FILE holds one recording a line, in base64 as the API carries it, then anything
// after a space (zantel-server-recordings' lines).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

// Results of all threads of one kind. Each thread takes the lock once, to merge its own figures
// when it is done.
struct Tally {
    std::mutex lock;
    std::vector<double> milliseconds;
    std::map<int, int> statuses;
};

// One kept-alive connection from its own address; made again when the server closes it.
struct Connection {
    int port, fd = -1;
    std::string source;
    std::string pending;

    // Binds to the source address with port 0, so the system picks a free port, then connects.
    // Returns the descriptor, or -1 with fd reset so that the next Ask tries again.
    int Open() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        // Without this, small writes could be held back by the sender's TCP and add to the
        // measured times.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in mine{}, server{};
        mine.sin_family = server.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &mine.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        server.sin_port = htons(uint16_t(port));
        if (bind(fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            close(fd);
            fd = -1;
        }
        return fd;
    }

    // The answer's status, or 0 when the connection failed.
    int Ask(const std::string& request) {
        // A kept-alive connection may have been closed by the server since the last answer, so a
        // failure gets one more try on a new connection. Both tries count towards the same
        // request's time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd < 0 && Open() < 0) return 0;
            if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
                const int status = Answer();
                if (status) return status;
            }
            close(fd);
            fd = -1;
        }
        return 0;
    }

    // Reads one whole answer, headers and then body, and returns 0 if the connection ends first.
    // The body is only counted, but it must be drained or its rest would be taken for the start of
    // the next answer.
    int Answer() {
        std::string got;
        char buffer[65536];
        size_t headersEnd;
        while ((headersEnd = got.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return 0;
            got.append(buffer, size_t(n));
        }
        // The status follows the nine characters of "HTTP/1.1 ".
        const int status = std::atoi(got.c_str() + 9);
        size_t length = 0;
        if (const auto at = got.find("Content-Length: "); at != std::string::npos && at < headersEnd)
            length = std::strtoul(got.c_str() + at + 16, nullptr, 10);
        // Body bytes that arrived along with the headers: with 300 bytes read and the blank line
        // found at 196, 100 are already here.
        size_t have = got.size() - headersEnd - 4;
        while (have < length) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return 0;
            have += size_t(n);
        }
        if (got.find("Connection: close") != std::string::npos) {
            close(fd);
            fd = -1;
        }
        return status;
    }
};

// Sends one player's requests on a fixed timetable, the k-th due at start + k / perSecond. At 5 a
// second, if the first answer takes 500 ms, the second request, due at 200 ms, goes out at 500 ms
// with 300 ms already on its clock; sleep_until returns at once for a time that has passed.
void Run(int port, const std::string& source, double perSecond, double seconds, Clock::time_point start,
         const std::vector<std::string>& requests, std::atomic<size_t>& next, Tally& tally) {
    Connection connection{port, -1, source, {}};
    const auto every = std::chrono::duration<double>(1.0 / perSecond);
    std::vector<double> times;
    std::map<int, int> statuses;
    for (int k = 0;; ++k) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(every * k);
        if (due - start >= std::chrono::duration<double>(seconds)) break;
        std::this_thread::sleep_until(due);
        // The counter is shared by the threads of one kind, so together they walk through the list
        // and start over at its end. The list must not be empty.
        const int status = connection.Ask(requests[next++ % requests.size()]);
        // Failed requests are timed too, and counted under status 0.
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        ++statuses[status];
    }
    if (connection.fd >= 0) close(connection.fd);
    std::lock_guard lock(tally.lock);
    tally.milliseconds.insert(tally.milliseconds.end(), times.begin(), times.end());
    for (const auto& [status, count] : statuses) tally.statuses[status] += count;
}

// Sorts the times in place and reads the percentiles by position: of 200 times, the median is
// index 100 and the 99th index 198. It takes no lock, so the threads must have been joined.
void Report(const char* what, Tally& tally, double seconds) {
    auto& t = tally.milliseconds;
    std::sort(t.begin(), t.end());
    const auto at = [&](double q) { return t.empty() ? 0.0 : t[std::min(t.size() - 1, size_t(q * double(t.size())))]; };
    std::printf("%-20s %6zu in %.0f s (%.0f/s)  median %.2f ms  99th %.2f ms  max %.2f ms  answers:", what, t.size(),
                seconds, double(t.size()) / seconds, at(0.5), at(0.99), t.empty() ? 0.0 : t.back());
    for (const auto& [status, count] : tally.statuses) std::printf(" %d x%d", status, count);
    std::printf("\n");
}

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: server_load PORT SECONDS GAMES-PER-SECOND READS-PER-SECOND RECORDINGS-FILE\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = std::min(60.0, std::atof(argv[2]));  // bounded, whatever is asked
    const double games = std::atof(argv[3]), reads = std::atof(argv[4]);
    std::ifstream file(argv[5]);
    std::vector<std::string> posts;
    for (std::string line; std::getline(file, line);) {
        // A line without a space is kept whole, as find then gives npos. Base64 has no characters
        // that JSON would need escaped.
        line = line.substr(0, line.find(' '));
        const std::string body = "{\"name\":\"Perf\",\"recording\":\"" + line + "\"}";
        posts.push_back("POST /api/games HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    if (posts.empty()) return 2;
    char today[16];
    const std::time_t now = std::time(nullptr);
    // The day is taken in UTC.
    std::strftime(today, sizeof today, "%Y-%m-%d", std::gmtime(&now));
    const std::vector<std::string> gets = {
        "GET /api/hall-of-fame HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        std::string("GET /api/hall-of-fame?day=") + today + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"};

    // Each thread gets an equal share of its rate: 50 games a second make 5 for each of the 10
    // senders.
    constexpr int senders = 10, readers = 20;
    Tally sent, read;
    std::atomic<size_t> nextGame{0}, nextRead{0};
    std::vector<std::thread> threads;
    // A start slightly ahead lets the threads come up before their first request is due. They
    // share it, so requests of one kind fall due in bunches, one from each thread.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    for (int i = 0; i < senders && games > 0; ++i)
        threads.emplace_back(Run, port, "127.0.3." + std::to_string(i + 1), games / senders, seconds, start,
                             std::cref(posts), std::ref(nextGame), std::ref(sent));
    for (int i = 0; i < readers && reads > 0; ++i)
        threads.emplace_back(Run, port, "127.0.4." + std::to_string(i + 1), reads / readers, seconds, start,
                             std::cref(gets), std::ref(nextRead), std::ref(read));
    // The threads hold references to the tallies, counters and request lists above, so they must
    // end before the reports and before main returns.
    for (auto& thread : threads) thread.join();
    Report("games sent", sent, seconds);
    Report("hall-of-fame reads", read, seconds);
    return 0;
}
