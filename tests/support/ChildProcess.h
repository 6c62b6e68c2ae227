#pragma once
// Tests that end a process at a chosen moment run this test program again as a child, on one
// test that only the child registers (from a variable of its environment), and look at what the
// child left behind.
#include <sys/types.h>

#include <map>
#include <string>

// Starts this program on the one test "Suite.Name", with the variables added to (or replacing)
// the environment; the child's standard output is dropped. -1 when it cannot be started.
pid_t StartTestChild(const std::string& test, const std::map<std::string, std::string>& env);
// The child's exit status; -1 when it did not exit normally.
int WaitForChild(pid_t pid);
