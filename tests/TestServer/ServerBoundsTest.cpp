// What a local process can make the server hold: the player's server (started as the run command
// starts it) keeps no request log, refuses a body no route takes before reading it, serves a bounded
// number of connections whatever is left open, and gives back a long request's buffer; its memory and
// threads stay under the bounds stated here while a player's login is answered. The listener's
// deadlines are held however slowly a request's bytes arrive.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "HttpListener.h"
#include "ReplyDeflater.h"
#include "RequestLog.h"
#include "support/RunCommandsServer.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The listener's bound on the connections it serves at once, and the threads a server has besides
// (its main thread, and the TLS listener's when there is one).
constexpr int kConnections = 32;
constexpr int kOtherThreads = 2;

struct ProcessFigures {
    long rssKiB = -1;
    int threads = -1;
};

ProcessFigures FiguresOf(int pid) {
    ProcessFigures figures;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) figures.rssKiB = std::atol(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) figures.threads = std::atoi(line.c_str() + 8);
    }
    return figures;
}

// A memory bound is stated for the plain build: the sanitizers' allocator holds what is freed on
// purpose (its quarantine), so there the figure says nothing of the server's own.
constexpr bool kMeasuresMemory =
#ifdef DT_UNDER_SANITIZERS
    false;
#else
    true;
#endif

int PortOfBase(const std::string& httpBase) {
    return std::atoi(httpBase.substr(httpBase.rfind(':') + 1).c_str());
}

// A loopback connection to the port; -1 when none was made.
int Connect(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0) close(socket);
    return -1;
}

bool SendText(int socket, const std::string& text) {
    return send(socket, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// What the server sent until it closed the connection, sent a whole status line, or the time was up.
struct Heard {
    std::string statusLine;
    bool closed = false;
    milliseconds after{0};
};
Heard Listen(int socket, milliseconds within) {
    Heard heard;
    const Clock::time_point start = Clock::now();
    std::string text;
    while (text.find("\r\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<milliseconds>(start + within - Clock::now()).count();
        pollfd wait{socket, POLLIN, 0};
        if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) break;
        char chunk[4096];
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            heard.closed = true;
            break;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    heard.statusLine = text.substr(0, text.find("\r\n"));
    heard.after = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    return heard;
}

// Whether the server ends the connection within the time, whatever it sends first.
bool EndsWithin(int socket, milliseconds within) {
    const Clock::time_point end = Clock::now() + within;
    while (true) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        pollfd wait{socket, POLLIN, 0};
        if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[4096];
        if (recv(socket, chunk, sizeof chunk, 0) <= 0) return true;
    }
}

// The status of the sample member's login, as a player's game sends it; -999 when no reply came.
int LoginStatus(const std::string& httpBase) {
    PropertyTree reply;
    if (!reply.Parse(ExchangeAt(httpBase, LoginQuery(kSampleMember))) || !reply.HasKey("S")) return -999;
    return reply.GetInt("S");
}

// A listener of this process serving on its own thread until this goes.
struct ServedListener {
    server::HttpListener& listener;
    int port = 0;
    int stop[2] = {-1, -1};
    std::thread serving;

    explicit ServedListener(server::HttpListener& served) : listener(served), port(served.Bind(0)) {
        if (port > 0 && pipe(stop) == 0) serving = std::thread([this] { listener.Serve(stop[0]); });
    }
    ~ServedListener() {
        if (!serving.joinable()) return;
        [[maybe_unused]] const ssize_t written = write(stop[1], "x", 1);
        serving.join();
        close(stop[0]);
        close(stop[1]);
    }
    bool Serving() const { return serving.joinable(); }
};

// "/" answered "ok".
void RouteOk(server::HttpListener& listener) {
    listener.Route([](const std::string& path) { return path == "/"; },
                   [](const server::HttpRequest&, server::HttpResponse& response) {
                       response.SetContent("ok", "text/plain");
                   });
}

struct OpenSockets {
    std::vector<int> sockets;
    ~OpenSockets() {
        for (const int socket : sockets) close(socket);
    }
};
}  // namespace

// A request whose text decodes to 4 MiB (a run of one letter, 5 KB on the wire) names a known action
// and needs no signature: the player's server, where nothing reads a log, keeps none of them.
TEST(ServerBounds, ThePlayersServerKeepsNoRequestLog) {
    const RunCommandsServer server;
    ASSERT_GT(server.port, 0) << server.Said();
    ASSERT_EQ(LoginStatus(server.HttpBase()), 0);
    const ProcessFigures before = FiguresOf(server.pid);
    const std::string query =
        EncodedQuery("m=dragon&f=editname&t=1&k=&e=0&j=" + std::string(4 * 1024 * 1024 - 64, 'A'));
    constexpr int kRequests = 16;  // 64 MiB of decoded text, held for good before
    for (int i = 0; i < kRequests; ++i) EXPECT_FALSE(ExchangeAt(server.HttpBase(), query).empty()) << i;
    EXPECT_EQ(LoginStatus(server.HttpBase()), 0);
    const ProcessFigures after = FiguresOf(server.pid);
    if (kMeasuresMemory) {
        EXPECT_LT(after.rssKiB - before.rssKiB, 24 * 1024) << before.rssKiB << " KiB before";
    }
}

// The tests' server keeps its log within its bounds, the oldest entries going first, and only
// requests that decoded and named an action the server answers.
TEST(ServerBounds, TheRequestLogKeepsWithinItsBoundsOnlyKnownDecodedRequests) {
    const auto entry = [](const std::string& action, size_t bodyBytes, bool decoded = true,
                          bool known = true) {
        return server::LoggedRequest{"http",  "/",  {{"f", action}, {"j", std::string(bodyBytes, 'j')}},
                                     decoded, true, known};
    };
    const struct Case {
        const char* what;
        bool keep;
        std::vector<server::LoggedRequest> added;
        std::vector<std::string> kept;  // the actions left, oldest first
    } cases[] = {
        {"the player's server", false, {entry("a", 10)}, {}},
        {"a request that did not decode", true, {entry("a", 10, false), entry("b", 10)}, {"b"}},
        {"a request of no known action", true, {entry("a", 10, true, false), entry("b", 10)}, {"b"}},
        {"past the entries",
         true,
         {entry("a", 10), entry("b", 10), entry("c", 10), entry("d", 10)},
         {"b", "c", "d"}},
        {"past the bytes", true, {entry("a", 2000), entry("b", 2000), entry("c", 3000)}, {"b", "c"}},
        {"one past the bytes alone", true, {entry("a", 10), entry("b", 9000)}, {"a"}},
    };
    for (const Case& c : cases) {
        server::RequestLog log(c.keep, 3, 6000);
        for (const server::LoggedRequest& request : c.added) log.Add(request);
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse("{\"log\":" + log.ToJson() + "}")) << c.what;
        std::vector<std::string> kept;
        for (int i = 0; i < tree.GetArraySize("log"); ++i)
            kept.push_back(tree.GetObject("log", i)->GetObject("fields")->GetString("f"));
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// A body is refused before a byte of it is read where no route takes one (every route of the player's
// server) or past its route's size, and the tests' server still takes a queued reply's body.
TEST(ServerBounds, ABodyIsReadOnlyWhereItsRouteTakesOne) {
    const RunCommandsServer player;
    ASSERT_GT(player.port, 0) << player.Said();
    const TestServer tests;
    ASSERT_TRUE(tests.Running());
    const struct Case {
        const char* what;
        int port;
        std::string head;
        const char* statusLine;
    } cases[] = {
        {"the game server", player.port, "GET /?x HTTP/1.1\r\nContent-Length: 62914560\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"one byte to the game server", player.port, "GET /?x HTTP/1.1\r\nContent-Length: 1\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"a static file", player.port, "GET /no/such HTTP/1.1\r\nContent-Length: 62914560\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"a queued reply to the player's server, which has no such route", player.port,
         "POST /_control/queue?m=a&f=b HTTP/1.1\r\nContent-Length: 62914560\r\n\r\n",
         "HTTP/1.1 404 Not Found"},
        {"a queued reply past its size", PortOfBase(tests.HttpBase()),
         "POST /_control/queue?m=a&f=b HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
    };
    for (const Case& c : cases) {
        // Eight at once, with no byte of the body sent: the answer comes from the head alone.
        OpenSockets open;
        for (int i = 0; i < 8; ++i) {
            open.sockets.push_back(Connect(c.port));
            ASSERT_TRUE(SendText(open.sockets.back(), c.head)) << c.what;
        }
        for (const int socket : open.sockets) {
            const Heard heard = Listen(socket, milliseconds(5000));
            EXPECT_EQ(heard.statusLine, c.statusLine) << c.what;
            EXPECT_TRUE(heard.closed || EndsWithin(socket, milliseconds(2000)))
                << c.what << ": no body follows";
        }
    }
    EXPECT_EQ(LoginStatus(player.HttpBase()), 0);
    // A queued reply's body within its size is taken as it stands.
    const std::string queued(2 * 1024 * 1024, 'q');
    tests.QueueStaticFile("queued.bin", queued);
    EXPECT_TRUE(HttpGetText(tests.HttpBase() + "queued.bin") == queued);
}

// Connections left holding half a request, and kept-alive ones that each carried a request as long as
// the client sends: the server keeps its thread count and memory bounded and answers a player.
TEST(ServerBounds, OpenConnectionsAreBoundedAndAPlayerIsAnsweredMeanwhile) {
    const RunCommandsServer server;
    ASSERT_GT(server.port, 0) << server.Said();
    ASSERT_EQ(LoginStatus(server.HttpBase()), 0);
    const ProcessFigures before = FiguresOf(server.pid);
    const std::string longTarget = "/?" + std::string(1024 * 1024 - 8, 'A');
    const struct Case {
        const char* what;
        int connections;
        std::string request;
    } cases[] = {
        {"half a request head", 100, "GET /?abc HTTP/1.1\r\nHost: x\r\n"},
        {"a long request, then kept alive", kConnections,
         "GET " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    for (const Case& c : cases) {
        OpenSockets open;
        for (int i = 0; i < c.connections; ++i) {
            open.sockets.push_back(Connect(server.port));
            ASSERT_GE(open.sockets.back(), 0) << c.what << " " << i;
            ASSERT_TRUE(SendText(open.sockets.back(), c.request)) << c.what << " " << i;
        }
        for (const int socket : open.sockets)
            Listen(socket, milliseconds(c.request.size() > 1000 ? 3000 : 0));
        const Clock::time_point asked = Clock::now();
        EXPECT_EQ(LoginStatus(server.HttpBase()), 0) << c.what;
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3)) << c.what;
        const ProcessFigures held = FiguresOf(server.pid);
        EXPECT_LE(held.threads, kConnections + kOtherThreads) << c.what;
        if (kMeasuresMemory) {
            EXPECT_LT(held.rssKiB - before.rssKiB, 32 * 1024) << c.what;
        }
    }
}

// A request must arrive whole within its time from its first byte, and a kept-alive connection's
// next request must begin within the idle time: bytes that trickle in extend neither.
TEST(ServerBounds, DeadlinesHoldHoweverSlowlyARequestArrives) {
    server::HttpListener::Limits limits;
    limits.idle = milliseconds(600);
    limits.request = milliseconds(1000);
    server::HttpListener listener(limits);
    RouteOk(listener);
    listener.Route([](const std::string& path) { return path == "/in"; },
                   [](const server::HttpRequest&, server::HttpResponse& response) {
                       response.SetContent("in", "text/plain");
                   },
                   "POST", 1024);
    const ServedListener served(listener);
    ASSERT_TRUE(served.Serving());
    const int port = served.port;
    const struct Case {
        const char* what;
        std::string start;  // sent at once
        char trickle;       // then one of these every 100 ms (none when 0)
        const char* statusLine;
        milliseconds earliest, latest;
    } cases[] = {
        {"a head trickled in", "G", 'x', "HTTP/1.1 408 Request Timeout", milliseconds(900),
         milliseconds(2000)},
        {"a body trickled in", "POST /in HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", 'b', "",
         milliseconds(900), milliseconds(2000)},
        {"nothing after connecting", "", 0, "", milliseconds(500), milliseconds(1600)},
        {"a whole request", "GET / HTTP/1.1\r\n\r\n", 0, "HTTP/1.1 200 OK", milliseconds(0),
         milliseconds(500)},
    };
    for (const Case& c : cases) {
        const int socket = Connect(port);
        ASSERT_GE(socket, 0);
        const Clock::time_point start = Clock::now();
        SendText(socket, c.start);
        std::atomic<bool> done{false};
        std::thread trickling([&] {
            while (c.trickle != 0 && !done && SendText(socket, std::string(1, c.trickle)))
                std::this_thread::sleep_for(milliseconds(100));
        });
        // A status line, or the connection's end: the time it took is the server's deadline.
        const Heard heard = Listen(socket, milliseconds(4000));
        done = true;
        trickling.join();
        close(socket);
        const auto took = Clock::now() - start;
        EXPECT_EQ(heard.statusLine, c.statusLine) << c.what;
        EXPECT_TRUE(!heard.statusLine.empty() || heard.closed) << c.what;
        EXPECT_GE(took, c.earliest) << c.what;
        EXPECT_LE(took, c.latest) << c.what;
    }
}

// At its bound the listener ends the connection that has waited longest for a request to serve a new
// one, and refuses a new one only while every connection is being answered.
TEST(ServerBounds, AtItsBoundTheListenerMakesRoomOrRefuses) {
    server::HttpListener::Limits limits;
    limits.connections = 3;
    server::HttpListener listener(limits);
    std::mutex mutex;
    std::condition_variable changed;
    int answering = 0;
    bool release = false;
    listener.Route([](const std::string& path) { return path == "/hold"; },
                   [&](const server::HttpRequest&, server::HttpResponse& response) {
                       std::unique_lock lock(mutex);
                       ++answering;
                       changed.notify_all();
                       changed.wait(lock, [&] { return release; });
                       response.SetContent("held", "text/plain");
                   });
    RouteOk(listener);
    const ServedListener served(listener);
    ASSERT_TRUE(served.Serving());
    const int port = served.port;

    // Three idle connections, the first the oldest: a fourth takes the first one's place.
    OpenSockets idle;
    for (int i = 0; i < 3; ++i) {
        idle.sockets.push_back(Connect(port));
        std::this_thread::sleep_for(milliseconds(50));
    }
    const int fourth = Connect(port);
    SendText(fourth, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Listen(fourth, milliseconds(3000)).statusLine, "HTTP/1.1 200 OK");
    EXPECT_TRUE(EndsWithin(idle.sockets[0], milliseconds(3000))) << "the longest waiting ends";
    EXPECT_FALSE(EndsWithin(idle.sockets[1], milliseconds(100))) << "the others stay";
    close(fourth);

    // Three being answered: a fourth is refused, and served again once they are done.
    OpenSockets held;
    for (int i = 0; i < 3; ++i) {
        held.sockets.push_back(Connect(port));
        SendText(held.sockets.back(), "GET /hold HTTP/1.1\r\n\r\n");
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return answering == 3; }));
    }
    const int refused = Connect(port);
    SendText(refused, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Listen(refused, milliseconds(5000)).statusLine, "HTTP/1.1 503 Service Unavailable");
    close(refused);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (size_t i = 0; i < held.sockets.size(); ++i)
        EXPECT_EQ(Listen(held.sockets[i], milliseconds(3000)).statusLine, "HTTP/1.1 200 OK") << "held " << i;
    const int after = Connect(port);
    SendText(after, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Listen(after, milliseconds(3000)).statusLine, "HTTP/1.1 200 OK");
    close(after);
}

// A connection whose request is still arriving is not waiting for one: at the bound the room is made
// by ending the connection idle longest between requests, even one younger than it, and the request
// mid-way is answered once it is whole (a slow player's request got nothing back).
TEST(ServerBounds, AtItsBoundARequestMidWayIsNeverCutOff) {
    server::HttpListener::Limits limits;
    limits.connections = 3;
    server::HttpListener listener(limits);
    RouteOk(listener);
    const ServedListener served(listener);
    ASSERT_TRUE(served.Serving());
    const int port = served.port;

    OpenSockets open;
    const int midway = Connect(port);
    open.sockets.push_back(midway);
    SendText(midway, "GET / HTTP/1.1\r\n");
    std::this_thread::sleep_for(milliseconds(50));
    for (int i = 0; i < 2; ++i) {
        open.sockets.push_back(Connect(port));
        std::this_thread::sleep_for(milliseconds(50));
    }
    const int fourth = Connect(port);
    SendText(fourth, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Listen(fourth, milliseconds(3000)).statusLine, "HTTP/1.1 200 OK");
    close(fourth);
    EXPECT_TRUE(EndsWithin(open.sockets[1], milliseconds(3000))) << "the one idle longest ends";
    EXPECT_FALSE(EndsWithin(open.sockets[2], milliseconds(100))) << "the younger idle one stays";
    SendText(midway, "\r\n");
    EXPECT_EQ(Listen(midway, milliseconds(3000)).statusLine, "HTTP/1.1 200 OK") << "the request mid-way";
}

// The deflate streams kept from one reply to the next write each reply as a stream made for it alone
// would, from many threads at once.
TEST(ServerBounds, KeptDeflateStreamsWriteEachReplyAsANewOneWould) {
    std::mt19937 random(5);
    std::string noise(300 * 1024, ' ');
    for (char& c : noise) c = static_cast<char>(random());
    const std::vector<std::string> texts = {"", "{\"S\":0}", std::string(1024 * 1024, 'a'), noise};
    std::vector<std::vector<uint8_t>> alone;
    for (const std::string& text : texts) {
        uLongf size = compressBound(text.size());
        std::vector<uint8_t> out(size);
        ASSERT_EQ(compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()),
                  Z_OK);
        out.resize(size);
        alone.push_back(out);
    }
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const size_t which = static_cast<size_t>(t + round) % texts.size();
                if (server::ReplyDeflater::Compress(texts[which]) != alone[which]) ++differing;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(differing, 0);
}
