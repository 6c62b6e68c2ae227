#pragma once
// The sample login reply with presents switched on (INCLUDE_PRESENT_INVENTORY 1; friend gifts are
// on in the fixture already), for tests that queue it before a login: the fixture itself
// keeps the gift box off (the server's own logins turn it on).
#include <string>

#include "support/TempFolders.h"

inline std::string GiftsOnLoginReply() {
    std::string text = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string off = "\"INCLUDE_PRESENT_INVENTORY\": 0";
    const size_t at = text.find(off);
    if (at != std::string::npos) text.replace(at, off.size(), "\"INCLUDE_PRESENT_INVENTORY\": 1");
    return text;
}
