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
    // The text of the search tab's current search; cleared when it found nobody.
    std::string searchText;

    // The day's presents: how many may still be sent and how many a day allows (-1 unknown).
    int32_t remainingPresentCount = -1;
    int32_t maxPresentCountOfDay = -1;
    // Invitations counted for the invitation event.
    int32_t eventInviteCount = 0;
    // Rewards waiting to be shown, oldest first: "invite_reward;kind;id;count;",
    // "event_reward;kind;id;count;" or "kakao_present_reward;n;" + n times "kind;id;count;".
    std::vector<std::string> pendingRewardEvents;
    // The server time (s) until which each friend can get no further present.
    std::map<int32_t, int64_t> presentCooldownEnds;
    // The invitations the server confirmed this run.
    int32_t invitesSent = 0;

    void OnPresentSent(int32_t account, int64_t cooldownEnd) {
        presentCooldownEnds[account] = cooldownEnd;
        ++presentsSent;
    }
    void OnInviteSent() { ++invitesSent; }

    // The invitation picture of each friend key, as the profile-image manager announced it.
    std::map<std::string, std::string> inviteImages;

    void OnInviteImageLoaded(const std::string& friendKey, const std::string& fileName) {
        inviteImages[friendKey] = fileName;
    }

    void ClearFriendData() { *this = SceneKakaoFriend(); }
};
