/*
 * Runs the current executable again as a child process and collects its exit code. StartTestChild
 * builds the environment and arguments and returns a pid, which WaitForChild takes to reap the
 * child.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

pid_t StartTestChild(const std::string& test, const std::map<std::string, std::string>& env) {
    std::vector<std::string> texts;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string key = text.substr(0, text.find('='));
        // The child runs its one test whatever shard of the tests the parent runs.
        if (key == "GTEST_TOTAL_SHARDS" || key == "GTEST_SHARD_INDEX" || key == "GTEST_SHARD_STATUS_FILE") {
            continue;
        }
        // An inherited entry that env replaces is left out, so no name it sets appears twice.
        if (!env.count(key)) texts.push_back(text);
    }
    for (const auto& [key, value] : env) texts.push_back(key + "=" + value);
    std::vector<char*> environment;
    // These pointers lead into the strings of texts, which must not grow after this: a push_back
    // could move them.
    for (std::string& text : texts) environment.push_back(text.data());
    environment.push_back(nullptr);
    std::string program = "test-child";
    std::string filter = "--gtest_filter=" + test;
    std::string brief = "--gtest_brief=1";
    char* argv[] = {program.data(), filter.data(), brief.data(), nullptr};
    // The child's output would only repeat the log of each step.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environment.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitForChild(pid_t pid) {
    int status = 0;
    // The -1 of a failed start must stop here, as waitpid would take it to mean any child.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
