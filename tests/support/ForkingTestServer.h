#pragma once
// The test process's forking test server (dragontown_testserver --fork-server): started on the
// first in-memory server a test asks for and kept for the process's life, it forks each such server
// from one built and seeded process, so no test pays for building its own.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <optional>
#include <string>
#include <vector>

class ForkingTestServer final {
public:
    struct Child {
        pid_t pid = -1;       // -1 when no server could be forked
        int connection = -1;  // where its end is reported; the caller closes it
    };

    static ForkingTestServer& Get();
    // The test server's program and its data folder (settings, fixtures, schema), for every way a
    // test starts it.
    static const std::string& Binary();
    static const std::string& DataRoot();
    ForkingTestServer(const ForkingTestServer&) = delete;
    ForkingTestServer& operator=(const ForkingTestServer&) = delete;

    // Forks a server with these options (--port, --port-file, --tls-*, --log).
    Child Fork(const std::vector<std::string>& options);
    // Asks the forking server to send the child SIGTERM or SIGKILL (it alone may: it reaps it).
    static void Signal(int connection, int signal);
    // The child's wait status once it has ended, waiting up to timeoutMs; nothing when the time is
    // up or the forking server ended first.
    static std::optional<int> WaitForEnd(int connection, int timeoutMs);

private:
    ForkingTestServer() = default;
    // Spawns the forking server on a new listening socket; false when it cannot be started.
    bool Start();
    int Connect() const;

    sockaddr_un address_{};  // the listening socket's abstract name, as getsockname gives it
    socklen_t addressLength_ = 0;
    pid_t pid_ = -1;
};
