#include "App/Log.h"

#include <cstdarg>

void LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

bool ReportAssert(bool condition, const char* expression, const char* file, const char* function, int line) {
    if (!condition) {
        LogPrintf("Assertion failed: %s (%s, %s, line %d)\n", expression, file, function, line);
    }
    return condition;
}
