#include "HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "ServerJson.h"

namespace server {
namespace {
// "GET " and " HTTP/1.1" around the target.
constexpr size_t kMaxRequestLine = HttpListener::kMaxTarget + 32;
// Requests are GETs; a body is read past, up to this size.
// Control requests carry whole patch archives to queue as one-shot files.
constexpr size_t kMaxBody = 64 * 1024 * 1024;
// A kept-alive connection nobody uses for this long is closed.
constexpr int kIdleSeconds = 60;

// One accepted socket, plain or TLS.
class Connection {
public:
    Connection(int socket, SSL_CTX* tls) : socket_(socket) {
        timeval idle{kIdleSeconds, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
        const int on = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (tls == nullptr) return;
        ssl_ = SSL_new(tls);
        ready_ = ssl_ != nullptr && SSL_set_fd(ssl_, socket_) == 1 && SSL_accept(ssl_) == 1;
    }
    ~Connection() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        close(socket_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Ready() const { return ready_; }

    // Appends what arrives next; false when the peer closed the connection or it failed.
    bool ReadMore(std::string& into) {
        char chunk[65536];
        const long got =
            ssl_ != nullptr ? SSL_read(ssl_, chunk, sizeof chunk) : recv(socket_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        into.append(chunk, static_cast<size_t>(got));
        return true;
    }

    bool WriteAll(std::string_view data) {
        while (!data.empty()) {
            const size_t part = std::min<size_t>(data.size(), INT_MAX);
            const long sent = ssl_ != nullptr ? SSL_write(ssl_, data.data(), static_cast<int>(part))
                                              : send(socket_, data.data(), part, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

private:
    int socket_;
    SSL* ssl_ = nullptr;
    bool ready_ = true;
};

enum class HeadRead { Complete, Closed, LineTooLong, HeadersTooLong };

// Reads until the buffer holds a whole request head (request line, headers, blank line); its
// length goes to headLength. Searches only the new bytes, so an 8 MB line costs one pass. The
// limits are checked before a complete head is taken, so they hold however the head arrived.
HeadRead ReadHead(Connection& connection, std::string& buffer, size_t& headLength) {
    size_t searched = 0;
    size_t lineEnd = std::string::npos;
    while (true) {
        if (lineEnd == std::string::npos) lineEnd = buffer.find("\r\n", searched);
        const size_t end = buffer.find("\r\n\r\n", searched);
        // What belongs to the head so far: the bytes after a complete head are the body.
        const size_t headSoFar = end == std::string::npos ? buffer.size() : end + 4;
        if ((lineEnd == std::string::npos ? headSoFar : lineEnd) > kMaxRequestLine)
            return HeadRead::LineTooLong;
        if (lineEnd != std::string::npos && headSoFar - lineEnd > HttpListener::kMaxHeaders) {
            return HeadRead::HeadersTooLong;
        }
        if (end != std::string::npos) {
            headLength = end + 4;
            return HeadRead::Complete;
        }
        searched = buffer.size() > 3 ? buffer.size() - 3 : 0;
        if (!connection.ReadMore(buffer)) return HeadRead::Closed;
    }
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::map<std::string, std::string> SplitParams(std::string_view query) {
    std::map<std::string, std::string> params;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        const std::string name = PercentDecode(std::string(pair.substr(0, equals)));
        params[name] =
            equals == std::string_view::npos ? "" : PercentDecode(std::string(pair.substr(equals + 1)));
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return params;
}

// The request line and the headers that matter here; false for a malformed head.
bool ParseHead(std::string_view head, HttpRequest& request, bool& keepAlive, size_t& bodyLength) {
    const size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const size_t first = line.find(' '), last = line.rfind(' ');
    if (first == std::string_view::npos || last == first) return false;
    request.method = std::string(line.substr(0, first));
    request.target = std::string(line.substr(first + 1, last - first - 1));
    const std::string_view version = line.substr(last + 1);
    if (request.target.empty() || request.target[0] != '/' || version.substr(0, 5) != "HTTP/") return false;
    const size_t question = request.target.find('?');
    request.path = PercentDecode(request.target.substr(0, question));
    if (question != std::string::npos)
        request.params = SplitParams(std::string_view(request.target).substr(question + 1));
    keepAlive = version != "HTTP/1.0";
    bodyLength = 0;
    for (size_t at = lineEnd + 2; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        const std::string_view header = head.substr(at, end - at);
        at = end + 2;
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = Lower(header.substr(0, colon));
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (name == "connection")
            keepAlive = Lower(value) != "close" && (keepAlive || Lower(value) == "keep-alive");
        if (name == "content-length") {
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            // A length that is not a number written whole ("12abc", "+12") frames no body.
            const std::optional<int64_t> length = WholeNumber(std::string(value));
            if (!length) return false;
            bodyLength = static_cast<size_t>(*length);
        }
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

bool Send(Connection& connection, const HttpResponse& response, bool keepAlive) {
    const size_t length =
        response.promisedButNotSent > 0 ? response.promisedButNotSent : response.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + std::to_string(length) + "\r\n" +
                       (response.location.empty() ? "" : "Location: " + response.location + "\r\n") +
                       (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    if (response.promisedButNotSent > 0) return connection.WriteAll(head);
    return connection.WriteAll(head + response.body);
}

HttpResponse StatusOnly(int status) {
    HttpResponse response;
    response.status = status;
    return response;
}
}  // namespace

std::string HttpRequest::Param(const std::string& name) const {
    const auto found = params.find(name);
    return found != params.end() ? found->second : std::string();
}

HttpListener::~HttpListener() {
    if (socket_ >= 0) close(socket_);
    if (tls_ != nullptr) SSL_CTX_free(tls_);
}

bool HttpListener::UseTls(const std::string& certFile, const std::string& keyFile) {
    tls_ = SSL_CTX_new(TLS_server_method());
    return tls_ != nullptr && SSL_CTX_use_certificate_chain_file(tls_, certFile.c_str()) == 1 &&
           SSL_CTX_use_PrivateKey_file(tls_, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
           SSL_CTX_check_private_key(tls_) == 1;
}

void HttpListener::Route(PathMatcher matches, Handler handler, std::string method) {
    routes_.push_back({std::move(method), std::move(matches), std::move(handler)});
}

int HttpListener::Bind(int port) {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return -1;
    const int on = 1;
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 64) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return -1;
    }
    return ntohs(address.sin_port);
}

void HttpListener::Serve(int stopFd) {
    // A client that goes away mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    pollfd waits[2] = {{socket_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    while (true) {
        if (poll(waits, stopFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents != 0) break;
        if ((waits[0].revents & (POLLERR | POLLNVAL)) != 0) break;
        const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EBADF || errno == EINVAL) break;
            continue;
        }
        JoinEndedConversations();
        std::lock_guard lock(conversationsMutex_);
        openSockets_.insert(client);
        std::thread thread([this, client] {
            Converse(client);
            std::lock_guard ended(conversationsMutex_);
            endedConversations_.push_back(std::this_thread::get_id());
        });
        const std::thread::id id = thread.get_id();
        conversations_.emplace(id, std::move(thread));
    }
    EndConversations();
}

void HttpListener::JoinEndedConversations() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(conversationsMutex_);
        for (const std::thread::id id : endedConversations_) {
            const auto found = conversations_.find(id);
            if (found == conversations_.end()) continue;
            ended.push_back(std::move(found->second));
            conversations_.erase(found);
        }
        endedConversations_.clear();
    }
    // Outside the lock: a thread still finishing its push must be able to take it.
    for (std::thread& thread : ended) thread.join();
}

void HttpListener::EndConversations() {
    std::map<std::thread::id, std::thread> running;
    {
        std::lock_guard lock(conversationsMutex_);
        // A kept-alive client would hold its thread in a read for a minute: the peer is cut off instead.
        for (const int socket : openSockets_) shutdown(socket, SHUT_RDWR);
        running.swap(conversations_);
        endedConversations_.clear();
    }
    for (auto& [id, thread] : running) thread.join();
}

void HttpListener::Converse(int socket) {
    Connection connection(socket, tls_);
    // Forgotten before the connection closes the socket, so a stop never cuts a reused number.
    struct Forget {
        HttpListener& listener;
        int socket;
        ~Forget() {
            std::lock_guard lock(listener.conversationsMutex_);
            listener.openSockets_.erase(socket);
        }
    } forget{*this, socket};
    if (!connection.Ready()) return;
    std::string buffer;
    while (true) {
        size_t headLength = 0;
        const HeadRead read = ReadHead(connection, buffer, headLength);
        if (read == HeadRead::Closed) return;
        if (read != HeadRead::Complete) {
            Send(connection, StatusOnly(read == HeadRead::LineTooLong ? 414 : 431), false);
            return;
        }
        HttpRequest request;
        bool keepAlive = true;
        size_t bodyLength = 0;
        if (!ParseHead(std::string_view(buffer).substr(0, headLength), request, keepAlive, bodyLength) ||
            bodyLength > kMaxBody) {
            Send(connection, StatusOnly(bodyLength > kMaxBody ? 413 : 400), false);
            return;
        }
        buffer.erase(0, headLength);
        while (buffer.size() < bodyLength) {
            if (!connection.ReadMore(buffer)) return;
        }
        request.body = buffer.substr(0, bodyLength);
        buffer.erase(0, bodyLength);
        HttpResponse response;
        Dispatch(request, response);
        if (!Send(connection, response, keepAlive) || !keepAlive || response.promisedButNotSent > 0) return;
    }
}

void HttpListener::Dispatch(const HttpRequest& request, HttpResponse& response) const {
    for (const RouteEntry& route : routes_) {
        if (route.method == request.method && route.matches(request.path))
            return route.handler(request, response);
    }
    response.status = 404;
}
}  // namespace server
