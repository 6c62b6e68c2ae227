#pragma once
// The server the run command (scripts/run.sh) starts for a player, started as it starts it: its own
// line of the script, without the test controls, on a data folder of its own.
#include <string>

#include "support/StoreSession.h"

// The line of scripts/run.sh that starts the server, without its "&"; "" when there is none.
std::string RunCommandsServerLine();

// Started with the script's variables by a shell that waits for it, or by one that ends once the
// server listens; stopped with SIGTERM at the end.
struct RunCommandsServer {
    explicit RunCommandsServer(const std::string& line = RunCommandsServerLine(), bool shellWaits = true);
    ~RunCommandsServer();
    RunCommandsServer(const RunCommandsServer&) = delete;
    RunCommandsServer& operator=(const RunCommandsServer&) = delete;

    // What the server wrote to its standard output and error so far.
    std::string Said() const;
    std::string HttpBase() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    StoreDataFolder folder;
    int pid = -1;  // the server's own process
    int port = 0;
};
