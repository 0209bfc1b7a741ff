// The site's files, served as a static host would, with nothing outside the site's folder
// reachable: the path is walked one name at a time from the folder itself, no link is
// followed, no name starting with a dot is served, a folder is its index.html or nothing
// (never a listing), and a folder's address without its final slash is sent to the one with it.
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/server.h"

namespace {

int siteFolder = -1;

struct Type {
    std::string_view extension, type;
};
constexpr std::array types{
    Type{".html", "text/html; charset=utf-8"},  Type{".css", "text/css; charset=utf-8"},
    Type{".js", "text/javascript; charset=utf-8"}, Type{".wasm", "application/wasm"},
    Type{".webmanifest", "application/manifest+json"}, Type{".json", "application/json"},
    Type{".png", "image/png"}, Type{".svg", "image/svg+xml"}, Type{".ico", "image/x-icon"},
    Type{".txt", "text/plain; charset=utf-8"},
};

std::string_view TypeOf(std::string_view name) {
    for (const Type& type : types)
        if (name.size() > type.extension.size() && name.ends_with(type.extension)) return type.type;
    return "application/octet-stream";
}

// A file descriptor closed at the end of its scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// A name starting with a dot is kept private by custom (.git, .htpasswd); an SQLite
// database and its companions are never sent, even a hall of fame kept inside the site.
bool FitName(std::string_view name) {
    for (const std::string_view database : {".db", ".db-wal", ".db-shm", ".db-journal"})
        if (name.ends_with(database)) return false;
    return !name.empty() && name.front() != '.' && name.find('\0') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

// Opens NAME inside the folder FD, never through a link; a FIFO or device is not waited on.
Descriptor OpenInside(int folder, const std::string& name) {
    return Descriptor(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

bool ReadWhole(int fd, std::string& bytes, off_t size) {
    bytes.resize(size_t(size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

std::string HttpDate(time_t when) {
    char text[64];
    std::tm parts{};
    gmtime_r(&when, &parts);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

std::string Escaped(std::string_view path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

// Sent as a content of known length, which the library sends as it is: a body set directly
// would be compressed again on the way, even a .gz.
void Send(httplib::Response& response, std::string bytes, const std::string& type) {
    const auto body = std::make_shared<const std::string>(std::move(bytes));
    response.set_content_provider(body->size(), type,
        [body](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, std::min(length, body->size() - offset));
        });
}

// Whether an Accept-Encoding header takes a content coding: named, and not with q=0.
bool Accepts(const std::string& header, const std::string& coding) {
    for (size_t start = 0; start < header.size();) {
        const size_t end = std::min(header.find(',', start), header.size());
        const std::string item = header.substr(start, end - start);
        start = end + 1;
        const size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        const size_t nameEnd = std::min(item.find_first_of(" \t;", first), item.size());
        const std::string name = item.substr(first, nameEnd - first);
        if (strcasecmp(name.c_str(), coding.c_str()) != 0) continue;
        const size_t q = item.find("q=", nameEnd);
        return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

void NotFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("Not found\n", "text/plain; charset=utf-8");
}

}  // namespace

bool OpenSite(const std::string& folder, std::string& error) {
    siteFolder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (siteFolder < 0) {
        error = "cannot open the site " + folder;
        return false;
    }
    return true;
}

void ServeSiteFile(const httplib::Request& request, httplib::Response& response) {
    const std::string& path = request.path;
    if (path.empty() || path.front() != '/') return NotFound(response);
    std::vector<std::string> names;
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        names.emplace_back(path, start, end - start);
        start = end + 1;
    }
    // "/a/b/" ends with an empty name: the folder's own page.
    const bool folderAsked = names.back().empty();
    if (folderAsked) names.back() = "index.html";
    Descriptor folder(dup(siteFolder)), file;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!FitName(names[i])) return NotFound(response);
        file = OpenInside(folder.fd, names[i]);
        if (file.fd < 0) return NotFound(response);
        if (i + 1 < names.size()) folder = std::move(file);
    }
    struct stat about {};
    if (fstat(file.fd, &about) != 0) return NotFound(response);
    if (S_ISDIR(about.st_mode)) {
        // Its pages ask for their files relative to the folder: only its address with the
        // slash makes them found.
        response.status = 301;
        response.set_header("Location", Escaped(path) + "/");
        return;
    }
    if (!S_ISREG(about.st_mode)) return NotFound(response);

    const std::string modified = HttpDate(about.st_mtime);
    response.set_header("Cache-Control", "no-cache");
    response.set_header("Vary", "Accept-Encoding");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (request.get_header_value("If-Modified-Since") == modified) {
        response.status = 304;
        return;
    }
    response.set_header("Last-Modified", modified);
    const std::string type(TypeOf(names.back()));
    std::string bytes;
    // The copy the build compressed beside the file, the smallest kind the browser takes first,
    // unless it is older than the file: left from an older build.
    const std::string accepted = request.get_header_value("Accept-Encoding");
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!Accepts(accepted, coding)) continue;
        const Descriptor packed = OpenInside(folder.fd, names.back() + suffix);
        struct stat aboutPacked {};
        if (packed.fd >= 0 && fstat(packed.fd, &aboutPacked) == 0 && S_ISREG(aboutPacked.st_mode) &&
            aboutPacked.st_mtime >= about.st_mtime && ReadWhole(packed.fd, bytes, aboutPacked.st_size)) {
            response.set_header("Content-Encoding", coding);
            return Send(response, std::move(bytes), type);
        }
    }
    if (!ReadWhole(file.fd, bytes, about.st_size)) return NotFound(response);
    Send(response, std::move(bytes), type);
}
