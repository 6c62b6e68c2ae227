#pragma once
// A test server that is built once and then forked for each server a test asks for, so every test
// gets a server as fresh as a new process without paying for the settings, the store's seeding and
// the master tables again. Requests arrive on a listening unix socket, one connection each:
//   test -> server: the child's arguments, one per line, then an empty line
//   server -> test: "pid N\n" once forked; "status N\n" (waitpid's status) once the child is reaped
//   test -> server: 'T' asks for SIGTERM, 'K' for SIGKILL; closing the connection kills the child
// The forking process itself must have no thread: fork copies only the calling thread, and a lock
// another thread held would stay locked in the child for ever.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {
// Blocks or unblocks SIGTERM and SIGINT for the calling thread. A child comes out of Run with them
// blocked and unblocks them once its own stop handlers are in place.
void SetStopSignalsBlocked(bool blocked);

class ForkServer final {
public:
    // `listenFd`: the listening socket; `stopFd`: becomes readable when the server is to end.
    ForkServer(int listenFd, int stopFd);
    ~ForkServer();
    ForkServer(const ForkServer&) = delete;
    ForkServer& operator=(const ForkServer&) = delete;

    // Serves requests. Returns in the forking process once stopFd is readable (nullopt), and in
    // each child with its request's arguments: the child has closed every descriptor of the forking
    // server and dies with it, and its stop signals are blocked until it installs its own.
    std::optional<std::vector<std::string>> Run();

private:
    // Takes a connection's request and forks; true in the child.
    bool Accept(std::vector<std::string>& arguments);
    // A command or the end of a connection; false when the connection is done with.
    bool ReadCommand(int connection);
    // Hands the status of every ended child to its connection.
    void Reap();
    void CloseInChild(int ownConnection);

    int listenFd_;
    int stopFd_;
    int childEnded_[2] = {-1, -1};      // written by the SIGCHLD handler
    std::map<int, pid_t> connections_;  // connection -> its child, not reaped yet
};
}  // namespace server
