// The game-service half of the platform layer: sign-in, reconciliation of the signed-in player
// with the keychain identity, friend resolution and invitations.
#include <algorithm>

#include "App/GameRandom.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PlatformJson.h"
#include "Platform/TandrelPlatformIOS.h"

namespace {
// Friend lists longer than this are a damaged reply.
constexpr int32_t kMaxResolvedFriends = 5000;

constexpr const char* kInvitationText =
    "Hi，我的GameCenter朋友：\n\t我发现了一款好玩的游戏，叫做“Zorblin”，快快从应用商店搜索下载，和我一起游戏"
    "吧！\n ";

// The list changed when its length differs, or when the (old, new) pairs with equal member numbers,
// counted over all pairs, are not as many as the old entries.
bool FriendListChanged(const std::vector<TandrelPlayer>& before, const std::vector<TandrelPlayer>& after) {
    // A different length settles it at once; past this line both lists have the same size.
    if (before.size() != after.size()) return true;
    size_t equalPairs = 0;
    for (const TandrelPlayer& old : before) {
        // Only member numbers are compared, and order does not matter: {5, 8} against {8, 5} finds
        // two equal pairs for two old entries, so nothing changed, while {5, 8} against {5, 9}
        // finds one and counts as a change.
        for (const TandrelPlayer& now : after) equalPairs += old.memberNO == now.memberNO ? 1 : 0;
    }
    return equalPairs != before.size();
}
}  // namespace

// Does nothing when the service is unavailable or already signed in. The service is copied out
// under the lock and called after it is released, because the completion takes the same
// non-recursive mutex and would deadlock if it ran inside the call.
void TandrelPlatformIOS::loginGameCenter() {
    std::shared_ptr<GameService> service;
    {
        std::lock_guard lock(mutex_);
        if (!gameCenterAvailable_ || !gameService_ || gameService_->IsAuthenticated()) return;
        service = gameService_;
    }
    // The completion captures a bare this, so the platform object has to outlive a sign-in that is
    // still pending.
    service->Authenticate([this](const GameServicePlayer& player) { onLoginGameCenterComplete(player); });
}

// The notification carries only a name to show. The id to switch to stays in switchToGCUserId_,
// where switchToAnotherGameCenterUser picks it up.
void TandrelPlatformIOS::PostSwitchOffer(const std::string& name) {
    NotificationCenter::Default().Post({kNotifySwitchUserAlert, name, {}});
}

void TandrelPlatformIOS::onLoginGameCenterComplete(const GameServicePlayer& player) {
    std::string storedType, storedId;
    {
        std::lock_guard lock(mutex_);
        // The candidate is recorded before any request, so it is already in place when a switch
        // offer goes out.
        switchToGCUserId_ = player.playerId;
        gcNickName_ = player.alias;
        // A missing entry reads as empty here, so a player without a stored identity takes the
        // path below that asks the server first. The lock must end before isUserExists, which
        // locks the mutex again to read the configuration.
        storedType = keychain_ ? keychain_->Read(kItemLoginIdType).value_or("") : "";
        storedId = keychain_ ? keychain_->Read(kItemLoginId).value_or("") : "";
    }
    if (storedType == "GC") {
        // The keychain holds another game-service player. The offer goes out whatever the server
        // answers; the answer only decides whether the account's nickname or the player's alias is
        // shown.
        if (storedId != player.playerId) {
            std::unique_ptr<PropertyTree> exist = isUserExists(player.playerId);
            const bool bound = exist && exist->HasKey("s") && exist->GetInt("s") == 0;
            const std::optional<std::string> name =
                bound ? CheckedNickname(exist->GetObject("c")) : std::nullopt;
            PostSwitchOffer(name.value_or(player.alias));
        }
        loadFriendsData();
        return;
    }
    std::unique_ptr<PropertyTree> exist = isUserExists(player.playerId);
    // Without an answer nothing is known about the player: neither bind nor offer a switch, so no
    // identity is given up on a network fault.
    if (!exist || !exist->HasKey("s")) {
        LogPrintf("platform: no answer about the game-service player; the identity stays as it is\n");
    } else if (exist->GetInt("s") != 0) {
        // A non-zero status means the player has no account yet, so the stored identity is bound
        // to it. With nothing stored there is nothing to bind.
        if (!storedId.empty()) bindPlatformUserAndGameCenterUser(storedId, player.playerId);
    } else {
        // The player already has an account of its own, so a switch is offered instead of a bind.
        // A refused nickname leaves the offer with an empty name.
        PostSwitchOffer(CheckedNickname(exist->GetObject("c")).value_or(""));
    }
    // This requests friends only if the keychain now names this very player, for example after a
    // successful bind; otherwise it just returns the list in memory.
    loadFriendsData();
}

void TandrelPlatformIOS::switchToAnotherGameCenterUser() {
    // Copied first because resetLocalVars clears the candidate. Storing comes before the resets,
    // so a failed keychain write leaves the identity in memory untouched.
    const std::string candidate = SwitchCandidateId();
    // Without a signed-in candidate there is nothing to switch to; the identity stays.
    if (candidate.empty() || !StoreIdentity(candidate, "GC")) return;
    // With loginId_ emptied, the next getLocalUserInfo reads the newly stored identity; until a
    // platform login succeeds the member number is -1.
    resetLocalVars();
    resetPurchaseState();
    loadFriendsData();
}

// Returns the list known now; the resolved one arrives later through ResolveFriends and its
// notification. Friends are requested only while the signed-in player is also the identity in the
// keychain.
std::vector<TandrelPlayer> TandrelPlatformIOS::loadFriendsData() {
    std::shared_ptr<GameService> service;
    std::string localId;
    {
        std::lock_guard lock(mutex_);
        if (!gameService_ || !gameService_->IsAuthenticated() || !keychain_) return friendsData_;
        const std::optional<GameServicePlayer> local = gameService_->LocalPlayer();
        if (!local || keychain_->Read(kItemLoginIdType).value_or("RAND") != "GC" ||
            keychain_->Read(kItemLoginId).value_or("") != local->playerId)
            return friendsData_;
        service = gameService_;
        localId = local->playerId;
    }
    service->LoadFriends([this, localId](const std::vector<std::string>& friendIds,
                                         const std::vector<std::string>& recordIds) {
        ResolveFriends(localId, friendIds, recordIds);
    });
    // Read again instead of reusing an earlier copy, so a completion that ran within LoadFriends
    // is already reflected.
    return friendsData();
}

// The server is asked about recordIds only, while friendIds is the pool from which the friends not
// in the game are left over. Refused replies return before the lists are touched, so the earlier
// ones stay.
void TandrelPlatformIOS::ResolveFriends(const std::string& localPlayerId,
                                        const std::vector<std::string>& friendIds,
                                        const std::vector<std::string>& recordIds) {
    std::vector<std::string> candidates = friendIds;
    const std::string server = AccountServer();
    std::unique_ptr<PropertyTree> reply =
        server.empty() ? nullptr
                       : Connection().SendSyncHttpRequest(server, "user/findUserByUids?p=1&g=1",
                                                          PrintJsonTextArray("uids", recordIds));
    // A missing reply reads as success with nobody resolved.
    if (reply && reply->HasKey("s") && reply->GetInt("s") != 0) return;
    // Without a reply there are zero rows: friendsData_ becomes empty and every id of friendIds
    // lands in friendsNotInGame_.
    const PropertyTree* content = reply ? reply->GetObject("c") : nullptr;
    const int32_t rows = content ? content->GetArraySize("uids") : 0;
    if (rows > kMaxResolvedFriends) {
        LogPrintf("platform: friend resolution with %d rows refused\n", rows);
        return;
    }
    std::vector<TandrelPlayer> resolved;
    // Walking the requested ids outside keeps their order in the result and ignores rows for ids
    // nobody asked about.
    for (const std::string& id : recordIds) {
        for (int32_t i = 0; i < rows; ++i) {
            const PropertyTree* row = content->GetObject("uids", i);
            if (!row || row->GetString("UID") != id) continue;
            if (const std::optional<int64_t> member = CheckedMemberNo(row->GetInt64("MemberNo")))
                resolved.push_back({id, *member});
        }
    }
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        friendsData_ = resolved;
        // The comparison is with the last announced list, not the previous friendsData_, because
        // setFriendsData can replace the latter without an announcement.
        changed = FriendListChanged(oldFriendsData_, friendsData_);
        if (changed) oldFriendsData_ = friendsData_;
        // A friend whose row had an invalid member number was not resolved, so it stays among
        // those not in the game.
        std::erase_if(candidates, [&resolved](const std::string& id) {
            return std::any_of(resolved.begin(), resolved.end(),
                               [&id](const TandrelPlayer& p) { return p.playerId == id; });
        });
        friendsNotInGame_ = candidates;
    }
    // Posted after the lock is released, so a handler that calls friendsData() does not wait on a
    // mutex this thread holds.
    if (changed) NotificationCenter::Default().Post({kNotifyFriendsDataLoaded, localPlayerId, {}});
}

void TandrelPlatformIOS::inviteFriendJoinGameCenter(const std::vector<std::string>& playerIds) {
    std::shared_ptr<GameService> service;
    {
        std::lock_guard lock(mutex_);
        if (!gameCenterAvailable_ || !gameService_) return;
        service = gameService_;
    }
    std::vector<std::string> recipients = playerIds;
    // Up to three recipients pass unchanged. Of a longer list three are drawn at random: with 10
    // ids, a random value of 14 picks index 4. The modulo is never by zero, since the list has
    // more than three entries here.
    if (playerIds.size() > kMaxInvitationRecipients) {
        recipients.clear();
        for (size_t i = 0; i < kMaxInvitationRecipients; ++i)
            recipients.push_back(playerIds[static_cast<size_t>(GameRand()) % playerIds.size()]);
    }
    service->ComposeFriendRequest(recipients, kInvitationText);
}

std::vector<TandrelPlayer> TandrelPlatformIOS::friendsData() const {
    std::lock_guard lock(mutex_);
    return friendsData_;
}

// Leaves oldFriendsData_ alone, so the next resolution is still compared with the list last
// announced.
void TandrelPlatformIOS::setFriendsData(std::vector<TandrelPlayer> players) {
    std::lock_guard lock(mutex_);
    friendsData_ = std::move(players);
}

std::vector<std::string> TandrelPlatformIOS::friendsNotInGame() const {
    std::lock_guard lock(mutex_);
    return friendsNotInGame_;
}
