#include "support/RunCommandsServer.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempFolders.h"
#include "support/TestServer.h"

std::string RunCommandsServerLine() {
    std::istringstream script(ReadWholeFile(SourcePath("scripts/run.sh")));
    for (std::string line; std::getline(script, line);) {
        if (line.find("\"$server\" --") == std::string::npos) continue;
        const size_t ampersand = line.rfind('&');
        return line.substr(0, ampersand);
    }
    return {};
}

RunCommandsServer::RunCommandsServer(const std::string& line, bool shellWaits) {
    const std::string script = folder.path + "/start.sh";
    const std::string portFile = folder.path + "/port";
    std::ofstream(script) << "cd '" << SourcePath("") << "'\nserver='"
                          << BuildPath("tools/testserver/dragontown_testserver") << "'\nport_file='"
                          << portFile << "'\nserver_data='" << folder.path << "/data'\n"
                          << line << " >'" << folder.path << "/out' 2>'" << folder.path << "/err' &\n"
                          << "echo $! >'" << folder.path << "/pid'\n"
                          << (shellWaits ? "wait\n"
                                         : "for _ in $(seq 400); do [ -s '" + portFile +
                                               "' ] && break; sleep 0.025; done\n");
    std::system(("bash '" + script + "' &").c_str());
    for (int i = 0; i < 400 && (pid <= 0 || port <= 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream(folder.path + "/pid") >> pid;
        std::ifstream(folder.path + "/port") >> port;
    }
}

RunCommandsServer::~RunCommandsServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 400 && kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

std::string RunCommandsServer::Said() const {
    return ReadWholeFile(folder.path + "/out") + ReadWholeFile(folder.path + "/err");
}
