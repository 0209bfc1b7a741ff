// zantel-server: the browser version's site and its hall of fame, on one port.
#pragma once
#include <httplib.h>

#include <cstdint>
#include <string>

class Store;

// What the command line sets.
struct ServerOptions {
    std::string site;
    int port = 8000;
    bool lan = false;
    bool strictPort = false;      // a busy port stops the server instead of trying the next
    std::string database = "zantel.db";
    int gamesPerMinute = 20;      // games one address may send in a minute
    int connections = 200;        // connections held at once, in all
    int connectionsPerAddress = 16;
    int idleSeconds = 5;          // a connection with no request coming is closed after this
    bool behindProxy = false;     // the sender's address is the last X-Forwarded-For of a local proxy
    std::string importFrom;       // a database whose games are copied into `database`, then stop
};

inline constexpr std::size_t maxRequestBody = 256 * 1024;

// The site's files, never a file outside its folder (see site.cpp).
bool OpenSite(const std::string& folder, std::string& error);
void ServeSiteFile(const httplib::Request& request, httplib::Response& response);

// The JSON API under /api/.
void AddApi(httplib::Server& server, Store& store, const ServerOptions& options);

// The sender's address: the connection's own, or the proxy's word for it (see main.cpp).
std::string SenderAddress(const httplib::Request& request, bool behindProxy);

// Answers `status` with {"error": text}.
void RefuseRequest(httplib::Response& response, int status, const std::string& text);

// The HTTP server with the connection limits and time limits of a server open to anyone.
class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(const ServerOptions& options);
    // Listens on the socket already bound and listening; returns when stopped.
    bool ServeOn(int socket);

private:
    bool process_and_close_socket(socket_t sock) override;
    const ServerOptions& options_;
};
