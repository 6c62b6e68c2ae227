#pragma once
// The game requests the client's code can queue, found in its request builders themselves, so a
// builder added later is found too.
#include <set>
#include <string>
#include <utility>

using Request = std::pair<std::string, std::string>;  // category, action

// Every category and action the client's code queues.
std::set<Request> QueuedRequests();
