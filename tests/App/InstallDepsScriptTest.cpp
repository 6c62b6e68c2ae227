// scripts/install-deps.sh against stand-ins of the package tools: on a fresh machine the system's own
// start-up update may hold the package manager's lock, so every apt-get call waits for the lock
// instead of failing at once, and the script says what it waits for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/TempFolders.h"

namespace {

void WriteTool(const std::string& folder, const std::string& name, const std::string& body) {
    const std::string path = folder + "/" + name;
    TempFolders::Write(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(InstallDepsScript, EveryAptCallWaitsForTheLockAndTheScriptSaysWhoHoldsIt) {
    struct Case {
        const char* wait;  // DT_APT_LOCK_WAIT, or null
        const char* option;
    };
    for (const Case& c :
         {Case{nullptr, "-o DPkg::Lock::Timeout=600"}, Case{"30", "-o DPkg::Lock::Timeout=30"}}) {
        SCOPED_TRACE(c.option);
        TempFolders folders;
        const std::string tools = folders.Root() + "/tools";
        const std::string calls = folders.Root() + "/apt-calls.txt";
        WriteTool(tools, "dpkg-query", "exit 1");  // nothing installed
        WriteTool(tools, "id", "echo 1000");
        WriteTool(tools, "sudo", "exec \"$@\"");
        WriteTool(tools, "pgrep", "echo '4242 /usr/bin/apt-get -qq update'");
        WriteTool(tools, "apt-get", "echo \"$*\" >> '" + calls + "'");
        const std::string output = folders.Root() + "/output.txt";
        std::string command = "PATH='" + tools + ":/usr/bin:/bin' ";
        if (c.wait != nullptr) command += std::string("DT_APT_LOCK_WAIT=") + c.wait + " ";
        command += "bash '" + SourcePath("scripts/install-deps.sh") + "' > '" + output + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(output);

        const std::string apt = ReadWholeFile(calls);
        EXPECT_EQ(Count(apt, "\n"), 2u) << apt;
        EXPECT_EQ(Count(apt, c.option), 2u) << apt;
        EXPECT_NE(apt.find(std::string(c.option) + " update"), std::string::npos) << apt;
        EXPECT_NE(apt.find(std::string(c.option) + " install -y"), std::string::npos) << apt;
        const std::string said = ReadWholeFile(output);
        EXPECT_NE(said.find("lock is held by"), std::string::npos) << said;
        EXPECT_NE(said.find("4242 /usr/bin/apt-get"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("Waiting up to ") + (c.wait ? c.wait : "600") + "s"),
                  std::string::npos)
            << said;
    }
}

}  // namespace
