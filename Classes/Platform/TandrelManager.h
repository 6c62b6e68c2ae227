#pragma once
// The engine's one entry to the platform layer: who is logged in, the configuration values, the
// platform login and logout, the game-service friend lists, and the platform's pages.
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

    int32_t memberNo = -1;    // -1 while no member is logged in
    std::string accountText;  // "s" of the game login; the platform gives none
    std::string nickname;
    std::string profileImageUrl;   // the own profile image's address; the platform gives none
    std::string platformNickname;  // the sender's name in friend invitations
    int32_t loginType = 0;         // 0 for the platform's game-service login, 1 for a random identity

    // What the platform layer last loaded, and the two lists the engine reads.
    std::vector<PlatformFriend> platformFriends;
    std::vector<std::string> friendPlayerIds;
    std::vector<int32_t> friendMemberNos;

    // The publisher configuration's values (server addresses, download host, data versions) as the
    // platform layer fetched them; "" for a key it does not hold.
    std::map<std::string, std::string> configInfo;
    std::string GetConfigInfo(const std::string& key) const;

    // The last address handed to the system's URL opener (nothing is opened on this system).
    std::string lastOpenedUrl;

    int Init() { return 1; }
    // Fetches the publisher's configuration (once, at launch, synchronously) into configInfo.
    void FetchConfiguration();

    // Logs the player in to the platform; the result reaches the account view controller, which
    // hands a success on to the game server (OnLoginPlatform).
    void ProcessLogin();
    // The platform login succeeded: while nobody is logged in, keeps the member and sends the game
    // login. A second success in the same session changes nothing.
    void OnLoginPlatform(int32_t member, const std::string& account, const std::string& name,
                         const std::string& profileUrl, const std::string& platformName, int32_t type);

    // Copies the platform layer's friend list into the two lists.
    void LoadFriendsList();
    // Forgets the member and everything the account left behind, and returns to the title, which
    // logs in again by itself.
    int OnLogout();
    void SwitchToAnotherGameCenterUser();

    // The store page (or, with the flag, its review page).
    void OpenStoreReview(bool review);
    int ShowEvent();
    int ShowProfile() { return 0; }
    int ShowOption() { return 0; }
    int ShowNotice() { return 0; }
    // Invitations go through no platform service: nothing is sent.
    void SendInviteMessage(const std::string&) {}

    void Reset() { *this = TandrelManager(); }

private:
    void OpenUrl(const std::string& url);
};
