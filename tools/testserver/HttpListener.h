#pragma once
// The test server's HTTP/1.1 listener on 127.0.0.1: GET requests on kept-alive connections, plain or
// over TLS, one thread per connection. It exists because the client's request URLs carry the whole
// encoded request: they reach far past the 8 KB request line that HTTP libraries accept, up to the
// longest request libcurl (the client's transport) sends at all.
// Any local process may connect, so what one connection can hold is bounded: the connections served
// at once (their threads), a body only on a route that takes one and within that route's size, and
// the time a request may take to arrive, however its bytes trickle in.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ListenerRoom.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace server {
struct HttpRequest {
    std::string method;
    std::string target;                         // as sent: the path and its query
    std::string path;                           // percent-decoded, without the query
    std::map<std::string, std::string> params;  // the query's name=value pairs, percent-decoded
    std::string body;                           // what a POST carried

    std::string Param(const std::string& name) const;
    bool HasParam(const std::string& name) const { return params.count(name) > 0; }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::string location;  // where a redirect (3xx) points
    // Promises this many body bytes, then ends the connection without them (a fault mode).
    size_t promisedButNotSent = 0;

    void SetContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
};

class HttpListener {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    using PathMatcher = std::function<bool(const std::string& path)>;

    // libcurl builds a request's head (request line and header lines) in a buffer of at most
    // 1 MiB and fails longer requests, so no request target of the client is longer than this
    // (its longest URL to this server is 1,048,544 bytes).
    static constexpr size_t kMaxTarget = 1024 * 1024;
    // The header lines after the request line; curl sends a few hundred bytes.
    static constexpr size_t kMaxHeaders = 64 * 1024;

    struct Limits {
        // Connections served at once, each on its thread. At the bound a new connection ends the
        // one that has waited longest for its next request; while every one is being answered, it
        // is refused (503).
        size_t connections = 32;
        // How long a kept-alive connection may wait for its next request to begin.
        std::chrono::milliseconds idle = std::chrono::seconds(60);
        // From a request's first byte to its last (head and body): more bytes do not extend it.
        // The client's longest request crosses the loopback in milliseconds.
        std::chrono::milliseconds request = std::chrono::seconds(20);
        // To hand one reply to a peer that does not read it.
        std::chrono::milliseconds reply = std::chrono::seconds(30);
    };

    HttpListener() : limits_() {}
    explicit HttpListener(Limits limits) : limits_(limits) {}
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Serves TLS with the PEM certificate and key; false when they cannot be used.
    bool UseTls(const std::string& certFile, const std::string& keyFile);
    // Routes are tried in the order added; a request no route takes gets 404. A route takes a body
    // of up to maxBody bytes; a longer one is refused (413) before it is read.
    void Route(PathMatcher matches, Handler handler, std::string method = "GET", size_t maxBody = 0);
    // Binds 127.0.0.1:port (0 takes a free port); the bound port, or -1.
    int Bind(int port);
    // Accepts connections until stopFd becomes readable (never when -1), then ends the open
    // connections and returns once their threads are done with this listener.
    void Serve(int stopFd = -1);

private:
    struct RouteEntry {
        std::string method;
        PathMatcher matches;
        Handler handler;
        size_t maxBody = 0;
    };
    // One connection's exchanges, on its own thread.
    void Converse(int socket);
    const RouteEntry* RouteFor(const HttpRequest& request) const;
    // Marks the connection as answering a request, or as waiting for its next one from now. False
    // when it was cut off to make room: its request is then not answered, as its peer gets nothing.
    bool SetAnswering(int socket, bool answering);
    // Marks the connection's request as arriving from now: its first bytes are here.
    void SetArriving(int socket);
    // True once fewer conversations run than the bound, after cutting off the connection ChooseRoom
    // names or waiting for one that is ending; false when every conversation is answering a request.
    bool MakeRoom();
    // Joins the threads whose conversation has ended, so a long run keeps no finished threads.
    void JoinEndedConversations();
    // Wakes every conversation blocked on its peer and joins every conversation thread.
    void EndConversations();

    const Limits limits_;
    int socket_ = -1;
    SSL_CTX* tls_ = nullptr;
    std::vector<RouteEntry> routes_;
    // Conversation threads are joined, never detached: a thread's last steps (the TLS library's
    // per-thread clean-up among them) must be over before the process runs its exit handlers,
    // which free the same library's state.
    std::mutex conversationsMutex_;
    std::condition_variable conversationEnded_;
    std::map<int, OpenConnection> openSockets_;
    std::map<std::thread::id, std::thread> conversations_;  // started and not yet joined
    std::vector<std::thread::id> endedConversations_;       // done with their peer, to be joined
};
}  // namespace server
