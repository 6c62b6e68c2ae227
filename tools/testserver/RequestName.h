#pragma once
// The category and action a game request names: a reply file of the data folder is named after
// them, and the console shows them.
#include <string>

namespace server {
// Only plain names may name a reply file, never a path that leads out of the folder to the
// server's own files.
bool IsFlatName(const std::string& name);
// The text the console shows for a name a request sent (or for a request's path): "-" when it sent
// none, "?" for one that is no plain name, else the name cut to its first 64 bytes with every
// control character written as \xHH, so no request writes terminal escapes or a line of its own
// into the terminal the server runs in.
std::string ConsoleName(const std::string& name, bool sent = true);
}  // namespace server
