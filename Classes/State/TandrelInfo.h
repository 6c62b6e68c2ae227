#pragma once
// One account's platform profile: member number, nickname and profile-image key.
#include <cstdint>
#include <string>

struct TandrelInfo {
    int32_t memberNo = 0;
    std::string nickname;
    std::string profileImageKey;
};

// Where every profile-image key points; the player's id and "_prof.jpg" follow.
inline constexpr const char* kProfileImageFolderUrl = "url://tandrel/game/gc/profimg/";

// The profile-image key of a platform user id, the id written as it stands (the own profile).
std::string MakeProfileImageKey(const std::string& platformUserId);
// The key of a user id that a server row sent: there an empty id is written as "null".
std::string MakeServerProfileImageKey(const std::string& platformUserId);
