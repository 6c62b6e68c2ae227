#pragma once
// Engine logging: plain printf lines, as the rest of the engine writes them. There are no log levels.
#include <cstdio>

// Prints a formatted line to stdout and flushes, so logs interleave correctly with child processes.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports a broken expectation with its source place. It never stops the program: data-driven
// conditions must not crash the game. Evaluates to the condition.
bool ReportAssert(bool condition, const char* expression, const char* file, const char* function, int line);

#define GAME_ASSERT(cond) ReportAssert(static_cast<bool>(cond), #cond, __FILE__, __func__, __LINE__)
