/*
 * Runs a single-threaded poll loop that forks one child per request and ties each child to the
 * connection that asked for it. Run waits on the listening socket, the stop descriptor, a pipe
 * written by the SIGCHLD handler and the open connections. Accept forks and records the pair,
 * ReadCommand turns bytes into signals, and Reap reports how children ended. In the child, Accept
 * drops the parent's state and Run returns the arguments.
 */
#include "ForkServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace server {
namespace {
int g_childEnded = -1;  // the write end of the pipe that wakes the request loop

// The handler only writes a byte, which is allowed in a signal handler, and restores errno for the
// code it interrupted. If the pipe is full the byte is lost without harm, since unread bytes
// already wake the loop.
void OnChildEnded(int) {
    const int saved = errno;
    const char ended = 1;
    [[maybe_unused]] const ssize_t written = write(g_childEnded, &ended, 1);
    errno = saved;
}

void SendText(int connection, const std::string& text) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
    // process.
    [[maybe_unused]] const ssize_t sent = send(connection, text.data(), text.size(), MSG_NOSIGNAL);
}

// The arguments, one per line up to an empty line; false when the connection ends or stalls first.
bool ReadRequest(int connection, std::vector<std::string>& arguments) {
    // The ten seconds bound each read, so a silent client cannot hold the loop for ever.
    const timeval stall{10, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &stall, sizeof(stall));
    std::string line;
    char byte = 0;
    // Reading byte by byte takes nothing past the empty line, so a command sent right behind the
    // request stays in the socket for ReadCommand.
    while (read(connection, &byte, 1) == 1) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        if (line.empty()) return true;
        arguments.push_back(std::move(line));
        line.clear();
    }
    return false;
}
}  // namespace

void SetStopSignalsBlocked(bool blocked) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

ForkServer::ForkServer(int listenFd, int stopFd) : listenFd_(listenFd), stopFd_(stopFd) {
    // On failure the descriptors stay -1, which Run takes as its cue to return at once.
    // Non-blocking ends let Reap drain the pipe until it is empty and keep the handler from
    // blocking.
    if (pipe2(childEnded_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_childEnded = childEnded_[1];
    struct sigaction action {};
    action.sa_handler = OnChildEnded;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
}

ForkServer::~ForkServer() {
    for (const int fd : {listenFd_, childEnded_[0], childEnded_[1]}) {
        if (fd >= 0) close(fd);
    }
    // The children end with this process (their parent-death signal); nobody waits for them now.
    for (const auto& [connection, pid] : connections_) close(connection);
}

std::optional<std::vector<std::string>> ForkServer::Run() {
    if (childEnded_[0] < 0) return std::nullopt;
    for (;;) {
        std::vector<pollfd> waits = {
            {listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}, {childEnded_[0], POLLIN, 0}};
        for (const auto& [connection, pid] : connections_) waits.push_back({connection, POLLIN, 0});
        if (poll(waits.data(), waits.size(), -1) < 0) {
            // poll is interrupted by SIGCHLD even under SA_RESTART.
            if (errno == EINTR) continue;
            std::perror("testserver: the fork server cannot wait");
            return std::nullopt;
        }
        if (waits[1].revents != 0) return std::nullopt;
        // Commands go before Reap: an unreaped child keeps its pid, so kill cannot hit a stranger,
        // and Reap closes and erases connections that this list still names.
        for (size_t i = 3; i < waits.size(); ++i) {
            if (waits[i].revents != 0 && !ReadCommand(waits[i].fd)) {
                close(waits[i].fd);
                connections_.erase(waits[i].fd);
            }
        }
        if (waits[2].revents != 0) Reap();
        std::vector<std::string> arguments;
        if ((waits[0].revents & POLLIN) != 0 && Accept(arguments)) return arguments;
    }
}

bool ForkServer::Accept(std::vector<std::string>& arguments) {
    const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return false;
    if (!ReadRequest(connection, arguments)) {
        close(connection);
        return false;
    }
    // Until the child has its own stop pipe, a stop signal must not reach the handler that writes
    // to this process's pipe.
    SetStopSignalsBlocked(true);
    // Output still buffered at the fork would otherwise be written by both processes.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);  // this process ended before the line above took effect
        CloseInChild(connection);
        return true;
    }
    SetStopSignalsBlocked(false);
    if (pid < 0) {
        std::perror("testserver: cannot fork a server");
        close(connection);
        return false;
    }
    connections_[connection] = pid;
    SendText(connection, "pid " + std::to_string(pid) + "\n");
    return false;
}

bool ForkServer::ReadCommand(int connection) {
    const pid_t pid = connections_.at(connection);
    char commands[16];
    const ssize_t count = read(connection, commands, sizeof(commands));
    // The caller drops the connection afterwards; Reap later collects the child without finding
    // anyone to tell.
    if (count <= 0) {
        // Nobody is left to stop the child or to hear how it ended.
        kill(pid, SIGKILL);
        return false;
    }
    for (ssize_t i = 0; i < count; ++i) {
        if (commands[i] == 'T') kill(pid, SIGTERM);
        if (commands[i] == 'K') kill(pid, SIGKILL);
    }
    return true;
}

void ForkServer::Reap() {
    char drained[64];
    // Drained before waiting, so a child that ends in between leaves a new byte. Several ends can
    // merge into one signal, hence the loop over waitpid.
    while (read(childEnded_[0], drained, sizeof(drained)) > 0) {
    }
    int status = 0;
    pid_t pid = 0;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        for (auto entry = connections_.begin(); entry != connections_.end(); ++entry) {
            if (entry->second != pid) continue;
            SendText(entry->first, "status " + std::to_string(status) + "\n");
            close(entry->first);
            connections_.erase(entry);
            break;
        }
    }
}

void ForkServer::CloseInChild(int ownConnection) {
    signal(SIGCHLD, SIG_DFL);
    g_childEnded = -1;
    close(ownConnection);
    // The -1 keeps the destructor from closing these numbers again once the child has reused them.
    for (int* fd : {&listenFd_, &childEnded_[0], &childEnded_[1]}) {
        close(*fd);
        *fd = -1;
    }
    for (const auto& [connection, pid] : connections_) close(connection);
    connections_.clear();
}
}  // namespace server
