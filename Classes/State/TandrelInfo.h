#pragma once
// One account's platform profile: member number, nickname and profile-image key.
#include <cstdint>
#include <string>

struct TandrelInfo {
    int32_t memberNo = 0;
    std::string nickname;
    std::string profileImageKey;
};

// The profile-image key of a platform user id; an empty id is written as "null".
std::string MakeProfileImageKey(const std::string& platformUserId);
