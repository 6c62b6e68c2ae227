#include "HttpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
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
#include <functional>
#include <string_view>
#include <thread>
#include <utility>

#include "ServerJson.h"

namespace server {
namespace {
using Clock = std::chrono::steady_clock;

// "GET " and " HTTP/1.1" around the target.
constexpr size_t kMaxRequestLine = HttpListener::kMaxTarget + 32;
// A connection's buffer beyond this is given back once its request is taken, so a kept-alive
// connection that once carried a long request holds no more than a short one's.
constexpr size_t kKeptBufferCapacity = 64 * 1024;

// One accepted socket, plain or TLS, read and written without blocking: every wait has a deadline.
class Connection {
public:
    Connection(int socket, SSL_CTX* tls) : socket_(socket) {
        fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (tls == nullptr) return;
        ssl_ = SSL_new(tls);
        if (ssl_ == nullptr || SSL_set_fd(ssl_, socket_) != 1) ready_ = false;
    }
    ~Connection() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        close(socket_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The TLS handshake by the deadline (nothing to do for a plain connection).
    bool Open(Clock::time_point deadline) {
        if (!ready_ || ssl_ == nullptr) return ready_;
        while (true) {
            const int result = SSL_accept(ssl_);
            if (result == 1) return true;
            if (!WaitFor(SSL_get_error(ssl_, result), deadline)) return false;
        }
    }

    // Appends what arrives next; false when the peer closed the connection, it failed or the
    // deadline passed first.
    bool ReadMore(std::string& into, Clock::time_point deadline) {
        char chunk[65536];
        while (true) {
            const long got =
                ssl_ != nullptr ? SSL_read(ssl_, chunk, sizeof chunk) : recv(socket_, chunk, sizeof chunk, 0);
            if (got > 0) {
                into.append(chunk, static_cast<size_t>(got));
                return true;
            }
            if (!WaitFor(Outcome(got, true), deadline)) return false;
        }
    }

    bool WriteAll(std::string_view data, Clock::time_point deadline) {
        while (!data.empty()) {
            const size_t part = std::min<size_t>(data.size(), INT_MAX);
            const long sent = ssl_ != nullptr ? SSL_write(ssl_, data.data(), static_cast<int>(part))
                                              : send(socket_, data.data(), part, MSG_NOSIGNAL);
            if (sent > 0) {
                data.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            if (!WaitFor(Outcome(sent, false), deadline)) return false;
        }
        return true;
    }

private:
    // What a failed read or write asks for: SSL_ERROR_WANT_READ or _WRITE to try again once the
    // socket is ready, anything else to give up.
    int Outcome(long result, bool reading) const {
        if (ssl_ != nullptr) return SSL_get_error(ssl_, static_cast<int>(result));
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return reading ? SSL_ERROR_WANT_READ : SSL_ERROR_WANT_WRITE;
        return SSL_ERROR_SYSCALL;
    }

    // Waits until the socket can do what `wanted` names, by the deadline.
    bool WaitFor(int wanted, Clock::time_point deadline) const {
        if (wanted != SSL_ERROR_WANT_READ && wanted != SSL_ERROR_WANT_WRITE) return false;
        const short events = wanted == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        while (true) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd wait{socket_, events, 0};
            const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    int socket_;
    SSL* ssl_ = nullptr;
    bool ready_ = true;
};

// When the request being read must have arrived whole: its first byte within the idle time, and
// its last within the request's time from its first. Bytes that trickle in extend neither.
class RequestDeadline {
public:
    // `arriving` is told when the request's first bytes are here.
    RequestDeadline(const HttpListener::Limits& limits, std::function<void()> arriving)
        : request_(limits.request), deadline_(Clock::now() + limits.idle), arriving_(std::move(arriving)) {}

    Clock::time_point Next() const { return deadline_; }
    bool Passed() const { return Clock::now() >= deadline_; }
    bool Started() const { return started_; }
    // The request's first bytes are here: its own time runs from now.
    void Start() {
        if (started_) return;
        started_ = true;
        deadline_ = Clock::now() + request_;
        if (arriving_) arriving_();
    }

private:
    const std::chrono::milliseconds request_;
    Clock::time_point deadline_;
    std::function<void()> arriving_;
    bool started_ = false;
};

enum class HeadRead { Complete, Closed, TimedOut, LineTooLong, HeadersTooLong };

// Reads until the buffer holds a whole request head (request line, headers, blank line); its
// length goes to headLength. Searches only the new bytes, so an 8 MB line costs one pass. The
// limits are checked before a complete head is taken, so they hold however the head arrived.
HeadRead ReadHead(Connection& connection, std::string& buffer, size_t& headLength,
                  RequestDeadline& deadline) {
    size_t searched = 0;
    size_t lineEnd = std::string::npos;
    while (true) {
        if (!buffer.empty()) deadline.Start();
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
        if (!connection.ReadMore(buffer, deadline.Next()))
            return deadline.Started() && deadline.Passed() ? HeadRead::TimedOut : HeadRead::Closed;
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
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

bool Send(Connection& connection, const HttpResponse& response, bool keepAlive, Clock::time_point deadline) {
    const size_t length =
        response.promisedButNotSent > 0 ? response.promisedButNotSent : response.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + std::to_string(length) + "\r\n" +
                       (response.location.empty() ? "" : "Location: " + response.location + "\r\n") +
                       (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    if (response.promisedButNotSent > 0) return connection.WriteAll(head, deadline);
    return connection.WriteAll(head + response.body, deadline);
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

void HttpListener::Route(PathMatcher matches, Handler handler, std::string method, size_t maxBody) {
    routes_.push_back({std::move(method), std::move(matches), std::move(handler), maxBody});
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
        if (!MakeRoom()) {
            // Every conversation is answering: the peer is told so rather than left waiting.
            if (tls_ == nullptr) {
                static constexpr std::string_view kBusy =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                [[maybe_unused]] const ssize_t sent =
                    send(client, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            close(client);
            continue;
        }
        std::lock_guard lock(conversationsMutex_);
        openSockets_[client] = {Clock::now(), false, false, false};
        std::thread thread([this, client] {
            Converse(client);
            std::lock_guard ended(conversationsMutex_);
            endedConversations_.push_back(std::this_thread::get_id());
            conversationEnded_.notify_all();
        });
        const std::thread::id id = thread.get_id();
        conversations_.emplace(id, std::move(thread));
    }
    EndConversations();
}

bool HttpListener::MakeRoom() {
    // A cut-off conversation ends at once (its wait wakes on the shut socket), but is given up
    // on after this long rather than holding the listener.
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
    while (true) {
        JoinEndedConversations();
        std::unique_lock lock(conversationsMutex_);
        const RoomChoice choice = ChooseRoom(openSockets_, conversations_.size(), limits_.connections);
        if (choice.kind == RoomChoice::kRoom) return true;
        if (choice.kind == RoomChoice::kRefuse) return false;
        if (choice.kind == RoomChoice::kCut) {
            openSockets_[choice.socket].cutOff = true;
            shutdown(choice.socket, SHUT_RDWR);
        }
        if (!conversationEnded_.wait_until(lock, giveUp, [this] { return !endedConversations_.empty(); }))
            return false;
    }
}

bool HttpListener::SetAnswering(int socket, bool answering) {
    std::lock_guard lock(conversationsMutex_);
    const auto found = openSockets_.find(socket);
    if (found == openSockets_.end()) return false;
    found->second.answering = answering;
    found->second.arriving = false;
    if (!answering) found->second.waitingSince = Clock::now();
    return !found->second.cutOff;
}

void HttpListener::SetArriving(int socket) {
    std::lock_guard lock(conversationsMutex_);
    const auto found = openSockets_.find(socket);
    if (found == openSockets_.end()) return;
    found->second.arriving = true;
    found->second.waitingSince = Clock::now();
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
        for (const auto& [socket, open] : openSockets_) shutdown(socket, SHUT_RDWR);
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
    if (!connection.Open(Clock::now() + limits_.request)) return;
    std::string buffer;
    while (true) {
        // From its first byte a request is arriving: a connection between requests is cut off to
        // make room before it.
        RequestDeadline deadline(limits_, [this, socket] { SetArriving(socket); });
        size_t headLength = 0;
        const HeadRead read = ReadHead(connection, buffer, headLength, deadline);
        if (read == HeadRead::Closed) return;
        const Clock::time_point replyBy = Clock::now() + limits_.reply;
        if (read != HeadRead::Complete) {
            const int status = read == HeadRead::TimedOut ? 408 : read == HeadRead::LineTooLong ? 414 : 431;
            Send(connection, StatusOnly(status), false, replyBy);
            return;
        }
        HttpRequest request;
        bool keepAlive = true;
        size_t bodyLength = 0;
        if (!ParseHead(std::string_view(buffer).substr(0, headLength), request, keepAlive, bodyLength)) {
            Send(connection, StatusOnly(400), false, replyBy);
            return;
        }
        // A body is read only for a route that takes one, and only up to its size; anything else
        // is answered before a byte of it is held.
        const RouteEntry* route = RouteFor(request);
        if (bodyLength > (route != nullptr ? route->maxBody : 0)) {
            Send(connection, StatusOnly(route != nullptr ? 413 : 404), false, replyBy);
            return;
        }
        buffer.erase(0, headLength);
        while (buffer.size() < bodyLength) {
            if (!connection.ReadMore(buffer, deadline.Next())) return;
        }
        request.body = buffer.substr(0, bodyLength);
        buffer.erase(0, bodyLength);
        if (buffer.capacity() > kKeptBufferCapacity) buffer.shrink_to_fit();
        HttpResponse response;
        // Cut off to make room as its last bytes came: its peer is gone, so nothing is done for it.
        if (!SetAnswering(socket, true)) return;
        if (route != nullptr)
            route->handler(request, response);
        else
            response.status = 404;
        const bool sent = Send(connection, response, keepAlive, Clock::now() + limits_.reply);
        SetAnswering(socket, false);
        if (!sent || !keepAlive || response.promisedButNotSent > 0) return;
    }
}

const HttpListener::RouteEntry* HttpListener::RouteFor(const HttpRequest& request) const {
    for (const RouteEntry& route : routes_) {
        if (route.method == request.method && route.matches(request.path)) return &route;
    }
    return nullptr;
}
}  // namespace server
