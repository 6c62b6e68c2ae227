#pragma once
// The engine's one entry to the account platform: who is logged in, and the friend lists the
// platform layer loaded.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TandrelManager {
public:
    static TandrelManager& Get();

    struct PlatformFriend {
        std::string playerId;
        int32_t memberNo = 0;
    };

    int32_t memberNo = -1;  // -1 while no member is logged in
    std::string nickname;
    int32_t loginType = 0;  // 0 for the platform's game-service login

    // What the platform layer last loaded, and the two lists the engine reads.
    std::vector<PlatformFriend> platformFriends;
    std::vector<std::string> friendPlayerIds;
    std::vector<int32_t> friendMemberNos;

    // The publisher configuration's values (server addresses, download host, data versions) as the
    // platform layer fetched them; "" for a key it does not hold.
    std::map<std::string, std::string> configInfo;
    std::string GetConfigInfo(const std::string& key) const;

    // Logs the player in to the platform and then hands the login to the game server.
    void ProcessLogin();

    // Copies the platform layer's friend list into the two lists.
    void LoadFriendsList();
    // Forgets the member and everything the account left behind, and returns to the title.
    void OnLogout();

    void Reset() { *this = TandrelManager(); }
};
