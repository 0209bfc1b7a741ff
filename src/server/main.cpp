// zantel-server --site DIR [--port N] [--lan] [--database FILE|postgresql://...]: serves the
// browser version's site and its hall of fame; with --import FROM, copies a hall of fame into
// an empty database instead. Messages go to the terminal in French and
// English, as ./play's own; requests are not logged.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "server/keeper.h"
#include "server/server.h"
#include "server/store.h"
#include "version.h"

namespace {

const char usage[] =
    "usage: zantel-server --site DIR [--port N] [--lan] [--database FILE|postgresql://...]\n"
    "                     [--strict-port] [--games-per-minute N] [--behind-proxy]\n"
    "       zantel-server --database FILE|postgresql://... --import FILE|postgresql://...\n"
    "Serves the browser version's site in DIR and its hall of fame on 127.0.0.1:N (8000 unless\n"
    "told; the next port when it is busy), or with --lan on every network of this machine.\n"
    "The hall of fame is kept in the SQLite file zantel.db in the working folder, or in FILE,\n"
    "or on a PostgreSQL server named by its address. --import copies every game of another\n"
    "hall of fame into that database, which must hold none, and stops. See zantel-server(6).\n";

void Say(const std::string& text) {
    std::fprintf(stderr, "zantel: %s\n", text.c_str());
}

bool Number(std::string_view text, int low, int high, int& value) {
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && rest == text.data() + text.size() && value >= low && value <= high;
}

// 0 when the options are good, else the exit status.
int ReadOptions(int argc, char** argv, ServerOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help") {
            std::fputs(usage, stdout);
            return -1;
        } else if (option == "--version") {
            std::printf("zantel-server %s\n", ZANTEL_VERSION);
            return -1;
        } else if (option == "--lan") {
            options.lan = true;
        } else if (option == "--strict-port") {
            options.strictPort = true;
        } else if (option == "--behind-proxy") {
            options.behindProxy = true;
        } else if (option == "--site" && hasValue) {
            options.site = argv[++i];
        } else if (option == "--database" && hasValue) {
            options.database = argv[++i];
        } else if (option == "--import" && hasValue) {
            options.importFrom = argv[++i];
        } else if (option == "--port" && hasValue && Number(argv[i + 1], 0, 65535, options.port)) {
            ++i;
        } else if (option == "--games-per-minute" && hasValue &&
                   Number(argv[i + 1], 1, 1000000, options.gamesPerMinute)) {
            ++i;
        } else {
            std::fprintf(stderr, "zantel-server: bad option %s\n%s", argv[i], usage);
            return 2;
        }
    }
    if (options.site.empty() == options.importFrom.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    return 0;
}

// A socket listening on the port, or the next ones when it is busy; -1 when none.
int Listen(const ServerOptions& options, int& port) {
    constexpr int tries = 20;
    port = options.port;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // An answer goes out in a few writes (headers, body): without this, each would wait
        // for the client's acknowledgement of the one before. Accepted sockets inherit it.
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(options.lan ? INADDR_ANY : INADDR_LOOPBACK);
        if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(sock, 1024) == 0) {
            socklen_t length = sizeof address;
            getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);  // the one the system chose for port 0
            return sock;
        }
        const int error = errno;
        close(sock);
        if (error != EADDRINUSE || options.strictPort || attempt == tries - 1 || port == 65535) {
            Say("impossible de servir sur le port " + std::to_string(port) + " / cannot serve on port " +
                std::to_string(port) + ": " + std::strerror(error));
            return -1;
        }
        Say("le port " + std::to_string(port) + " est pris, essai du port " + std::to_string(port + 1) + " / port " +
            std::to_string(port) + " is busy, trying " + std::to_string(port + 1));
        ++port;
    }
    return -1;
}

// The address this machine has on its local network: the one a packet to the outside would
// leave from (nothing is sent).
std::string LanAddress() {
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr);
    std::string found;
    if (connect(probe, reinterpret_cast<sockaddr*>(&outside), sizeof outside) == 0) {
        sockaddr_in mine{};
        socklen_t length = sizeof mine;
        char text[INET_ADDRSTRLEN] = "";
        if (getsockname(probe, reinterpret_cast<sockaddr*>(&mine), &length) == 0 &&
            inet_ntop(AF_INET, &mine.sin_addr, text, sizeof text))
            found = text;
    }
    close(probe);
    return found;
}

bool IsPostgres(const std::string& database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<Store> OpenStore(const std::string& database, std::string& error, bool create = true) {
    return IsPostgres(database) ? OpenPostgresStore(database, error) : OpenSqliteStore(database, error, create);
}

// What a database is called in messages: a PostgreSQL address may hold a password.
std::string Shown(const std::string& database) {
    return IsPostgres(database) ? "PostgreSQL" : database;
}

// Moving a site to another database: every game of FROM copied into the one named, which must
// hold none (a second run after a first that worked is refused, and copies nothing twice).
int Import(const ServerOptions& options) {
    std::string error;
    // The hall of fame copied from must exist: a misspelt file is not made empty.
    const std::unique_ptr<Store> from = OpenStore(options.importFrom, error, false);
    if (!from) {
        Say("tableau d'honneur impossible à ouvrir / cannot open the hall of fame: " + Shown(options.importFrom) +
            ": " + error);
        return 1;
    }
    const std::unique_ptr<Store> into = OpenStore(options.database, error);
    if (!into) {
        Say("tableau d'honneur impossible à ouvrir / cannot open the hall of fame: " + Shown(options.database) +
            ": " + error);
        return 1;
    }
    int64_t copied = 0;
    if (!into->ImportGames(*from, copied, error)) {
        Say("rien n'est copié / nothing is copied: " + error);
        return 1;
    }
    Say(std::to_string(copied) + " parties copiées de " + Shown(options.importFrom) + " vers " +
        Shown(options.database) + " / " + std::to_string(copied) + " games copied from " +
        Shown(options.importFrom) + " to " + Shown(options.database));
    return 0;
}

}  // namespace

std::string SenderAddress(const httplib::Request& request, bool behindProxy) {
    const bool local = request.remote_addr == "127.0.0.1" || request.remote_addr == "::1";
    if (!behindProxy || !local || !request.has_header("X-Forwarded-For")) return request.remote_addr;
    // The proxy adds the address it saw last; anything before it is the client's own word.
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    forwarded = forwarded.substr(forwarded.rfind(',') + 1);
    forwarded.erase(0, forwarded.find_first_not_of(' '));
    unsigned char parsed[sizeof(in6_addr)];
    if (inet_pton(AF_INET, forwarded.c_str(), parsed) == 1 || inet_pton(AF_INET6, forwarded.c_str(), parsed) == 1)
        return forwarded;
    return request.remote_addr;
}

int main(int argc, char** argv) {
    ServerOptions options;
    if (const int status = ReadOptions(argc, argv, options)) return status < 0 ? 0 : status;
    if (!options.importFrom.empty()) return Import(options);

    // Each connection holds a descriptor: as many as the system allows this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Ctrl+C and a service's stop are waited for by one thread; a connection the client
    // dropped is an error on that connection only.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    if (!OpenSite(options.site, error)) {
        Say(error);
        return 1;
    }
    const bool postgres = IsPostgres(options.database);
    std::unique_ptr<Store> store = OpenStore(options.database, error);
    if (!store) {
        Say("tableau d'honneur impossible à ouvrir / cannot open the hall of fame: " + error);
        return 1;
    }
    StartKeeper(*store, postgres ? 4 : 1);
    int port = 0;
    const int sock = Listen(options, port);
    if (sock < 0) {
        StopKeeper();
        return 1;
    }

    GuardedServer server(options);
    AddApi(server, *store, options);
    server.Get(".*", ServeSiteFile);
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) return;
        if (request.path.starts_with("/api/")) RefuseRequest(response, response.status, "no such request");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        RefuseRequest(response, 500, "the server failed on this request");
    });

    if (options.lan) {
        std::string address = LanAddress();
        if (address.empty()) {
            Say("pas de réseau local trouvé / no local network found");
            address = "127.0.0.1";
        }
        Say("sur la tablette, ouvrez / on the tablet, open http://" + address + ":" + std::to_string(port) + "/");
        Say("tout appareil de ce réseau local peut l'ouvrir, sans mot de passe / "
            "any device on this local network can open it, with no password");
    } else {
        Say("ouvrez / open http://127.0.0.1:" + std::to_string(port) + "/");
    }
    Say("tableau d'honneur / hall of fame: " + Shown(options.database));
    Say("Ctrl+C pour arrêter / to stop");

    std::thread waiter([&server, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.stop();
    });
    const bool served = server.ServeOn(sock);
    if (!served) {
        Say("le serveur s'est arrêté / the server stopped");
        // Wakes the waiting thread so that the program ends.
        kill(getpid(), SIGTERM);
    }
    waiter.join();
    StopKeeper();
    return served ? 0 : 1;
}
