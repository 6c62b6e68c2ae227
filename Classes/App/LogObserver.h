#pragma once
// A second reader of the engine's log: a run that checks its own log (the scenario tests fail on a
// picture, sound or text the game asked for and did not find) is handed every text LogPrintf prints.
#include <functional>
#include <string_view>

// Sets the observer; an empty function removes it. It may be called from any thread that logs,
// one text at a time, and must not log itself.
void SetLogObserver(std::function<void(std::string_view text)> observer);
