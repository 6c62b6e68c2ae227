#include "support/ForkingTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "support/TempFolders.h"

extern char** environ;

namespace {
// The descriptor the forking server finds its listening socket on.
constexpr int kListenFd = 3;
// A sanitizer build under a loaded runner can take long to build the forking server.
constexpr int kForkReplyMs = 120000;

// One line the forking server sent ("pid 12", "status 0"); "" when the connection ended or the time
// is up. Read a byte at a time, so the next line stays in the socket.
std::string ReadLine(int connection, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{connection, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
        char byte = 0;
        if (read(connection, &byte, 1) != 1) return {};
        if (byte == '\n') return line;
        line += byte;
    }
}

// The number after `word ` in the line; nothing when the line is something else.
std::optional<int> NumberAfter(const std::string& line, const std::string& word) {
    if (line.rfind(word + " ", 0) != 0) return std::nullopt;
    return std::atoi(line.c_str() + word.size() + 1);
}
}  // namespace

const std::string& ForkingTestServer::Binary() {
    static const std::string binary = BuildPath("tools/testserver/dragontown_testserver");
    return binary;
}

const std::string& ForkingTestServer::DataRoot() {
    static const std::string root = SourcePath("tools/testserver/data");
    return root;
}

ForkingTestServer& ForkingTestServer::Get() {
    static ForkingTestServer server;
    return server;
}

ForkingTestServer::Child ForkingTestServer::Fork(const std::vector<std::string>& options) {
    int connection = Connect();
    if (connection < 0 && Start()) connection = Connect();  // first use, or the last one ended
    if (connection < 0) return {};
    std::string request;
    for (const std::string& option : options) request += option + "\n";
    request += "\n";
    const std::optional<int> pid =
        send(connection, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())
            ? NumberAfter(ReadLine(connection, kForkReplyMs), "pid")
            : std::nullopt;
    if (!pid || *pid <= 0) {
        close(connection);
        return {};
    }
    return {*pid, connection};
}

void ForkingTestServer::Signal(int connection, int signal) {
    const char command = signal == SIGKILL ? 'K' : 'T';
    [[maybe_unused]] const ssize_t sent = send(connection, &command, 1, MSG_NOSIGNAL);
}

std::optional<int> ForkingTestServer::WaitForEnd(int connection, int timeoutMs) {
    return NumberAfter(ReadLine(connection, timeoutMs), "status");
}

bool ForkingTestServer::Start() {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socklen_t length = sizeof(sa_family_t);  // the kernel picks a free abstract name
    bool listening =
        bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener, 16) == 0;
    length = sizeof(address);
    listening = listening && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Above the descriptor the server finds it on, so the spawn's dup2 always makes an inheritable copy.
    const int handed = listening ? fcntl(listener, F_DUPFD_CLOEXEC, kListenFd + 1) : -1;
    close(listener);
    if (handed < 0) return false;
    // The tests steer their servers through the /_control/ routes, which answer only with this.
    std::vector<std::string> args = {Binary(), "--fork-server", std::to_string(kListenFd),
                                     "--root", DataRoot(),      "--test-controls"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, handed, kListenFd);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, Binary().c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Only the forking server holds the socket now: when it ends, a connection is refused at once.
    close(handed);
    if (!started) return false;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);  // the one before, which no longer listens
    pid_ = pid;
    address_ = address;
    addressLength_ = length;
    return true;
}

int ForkingTestServer::Connect() const {
    if (addressLength_ == 0) return -1;
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return -1;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address_), addressLength_) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}
