#include "App/Log.h"

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

#include "App/LogObserver.h"

namespace {
std::mutex& ObserverMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& Observer() {
    static std::function<void(std::string_view)> observer;
    return observer;
}
}  // namespace

void LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
    const std::lock_guard lock(ObserverMutex());
    if (Observer()) {
        const int size = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (size <= 0) return;
        std::string text(static_cast<size_t>(size) + 1, '\0');
        va_start(args, format);
        std::vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
        text.resize(static_cast<size_t>(size));
        Observer()(text);
        return;
    }
    va_end(copy);
}

void SetLogObserver(std::function<void(std::string_view text)> observer) {
    const std::lock_guard lock(ObserverMutex());
    Observer() = std::move(observer);
}

bool ReportAssert(bool condition, const char* expression, const char* file, const char* function, int line) {
    if (!condition) {
        LogPrintf("Assertion failed: %s (%s, %s, line %d)\n", expression, file, function, line);
    }
    return condition;
}
