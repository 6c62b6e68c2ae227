#pragma once
#include <string>

// Pictures of one built-in NPC friend ("master_friend_npc_client.csv", keyed by nickname).
struct FriendNpcMasterRecord {
    std::string image;
    std::string large_image;
    std::string balloon_image;
};
