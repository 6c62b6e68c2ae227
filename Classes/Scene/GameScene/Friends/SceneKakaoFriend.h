#pragma once
// The friend screen's cached friend, search and invitation lists.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SceneKakaoFriend {
public:
    static SceneKakaoFriend& Get() {
        static SceneKakaoFriend instance;
        return instance;
    }

    std::vector<int32_t> friendAccounts;
    std::vector<int32_t> searchAccounts;
    std::vector<int32_t> invitedAccounts;
    int32_t page = 0;
    int32_t presentsSent = 0;
    // The tab the screen opens on (0 search and recommendation, 1 friend list) and whether the
    // search goes on with its next page.
    int32_t tab = 0;
    bool nextPage = false;

    // The invitation picture of each friend key, as the profile-image manager announced it.
    std::map<std::string, std::string> inviteImages;

    void OnInviteImageLoaded(const std::string& friendKey, const std::string& fileName) {
        inviteImages[friendKey] = fileName;
    }

    void ClearFriendData() { *this = SceneKakaoFriend(); }
};
