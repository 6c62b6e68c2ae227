#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/SharedReplyParts.h"
#include "State/TownObject.h"
#include "State/TandrelInfo.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"

namespace {

std::string FriendVisitKey(int32_t account) { return "friend_" + std::to_string(account); }

// The field's friend list sub-panel is on show, so a reply may touch its panels.
SceneMainField* ShownField() {
    SceneMainField* field = GetSceneMainField();
    return field != nullptr && field->IsShown() ? field : nullptr;
}

void HideLoadingSprite(SceneMainField& field) {
    if (UIElement* loading = field.FindFriendListWidget("loading_sprite")) loading->SetRender(false);
}

// The reply's social towns and profiles into the game state; the data object, or null.
const PropertyTree* ReadSocialTowns(const PropertyTree& reply) {
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return nullptr;
    GameStateManager::Get().LoadSocialTowns(*data);
    LoadProfileList(*data);
    return data;
}

void ApplyOwnStatus(const PropertyTree* data) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr && data != nullptr) own->ApplyStatusArray(*data);
}

// One more visit of a known friend: "<added ms>_<visits>", or "-1_1" when no record was kept.
void CountFriendVisit(int32_t account) {
    const std::string key = FriendVisitKey(account);
    const std::string record = GetUserSetting(key);
    const size_t split = record.find('_');
    if (record.empty() || split == std::string::npos) {
        SetUserSetting(key, "-1_1");
        return;
    }
    int32_t visits = 0;
    const char* first = record.data() + split + 1;
    const char* last = record.data() + record.size();
    if (std::from_chars(first, last, visits).ec != std::errc() || visits < 0) visits = 0;
    SetUserSetting(key, record.substr(0, split) + "_" + std::to_string(visits + 1));
}

// The players named by the visit reply: profiles, portraits, and the visited town's nickname.
void ReadVisitProfiles(const PropertyTree& data, TownObject& town) {
    const PropertyTree* members = data.GetObject("TANDREL_INFO");
    if (members == nullptr) return;
    std::vector<std::string> keys;
    members->GetKeys(keys);
    GameStateManager& state = GameStateManager::Get();
    for (const std::string& key : keys) {
        const PropertyTree* member = members->GetObject(key);
        int32_t account = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), account);
        if (member == nullptr || error != std::errc() || end != key.data() + key.size()) continue;
        const std::string nickname = member->GetString("NickName");
        const std::string profileKey = MakeServerProfileImageKey(member->GetString("ThirdPartyUserId"));
        state.profiles[account] = TandrelInfo{member->GetInt("MemberNo"), nickname, profileKey};
        ProfileImageManager::Get().RequestProfileImage(account, profileKey, -1);
        if (town.accountNo == account) town.nickname = nickname;
    }
}

void ReadMatingCooldowns(const PropertyTree& data, TownObject& town) {
    for (int32_t i = 0, size = data.GetArraySize("MATING_DRAGONS"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("MATING_DRAGONS", i);
        DragonData* dragon = row ? town.GetDragonData(row->GetInt("DRAGON_NO")) : nullptr;
        if (dragon != nullptr) dragon->visitedMatingCooldownEndMs = int64_t{row->GetInt("DRAGON_COOLTIME")} * 1000;
    }
}

}  // namespace

int HandleFriendVisit(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    // A reply without its town cannot be shown: the dispatcher's failure popup, nothing changed.
    if (data == nullptr || data->GetInt("NO") == -1) return -1;
    GameStateManager& state = GameStateManager::Get();
    const int32_t account = data->GetInt("NO");
    state.visitedAccountNo = account;
    state.visiting = true;
    std::unique_ptr<TownObject>& slot = state.towns[account];
    if (!slot) {
        slot = std::make_unique<TownObject>();
        slot->isFriend = false;
    } else {
        CountFriendVisit(account);
    }
    TownObject& town = *slot;
    town.level = data->GetInt("TOWN_LEVEL");
    town.accountNo = account;
    ReadVisitProfiles(*data, town);
    town.remainMatingCount = data->GetInt("TOWN_REMAIN_MATING_CNT");
    state.LoadDragons(*data, account, true);
    state.LoadFieldObjects(*data, account, true);
    town.arbeitRemainCount = data->GetInt("ARBEIT_REMAIN_COUNT");
    town.arbeitRemainObjects =
        data->HasKey("ARBEIT_REMAIN_FOBJECT") ? data->GetInt("ARBEIT_REMAIN_FOBJECT") : town.arbeitRemainCount;
    LoadResearches(*data, town, state.TownSlot());
    LoadTileGroups(*data, town);
    ReadMatingCooldowns(*data, town);
    SceneMainField::Get().cameraResetPending = true;
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->armed = true;
    return 0;
}

int HandleFriendList(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ReadSocialTowns(reply);
    GameStateManager& state = GameStateManager::Get();
    SceneMainField* field = ShownField();
    if (field == nullptr || state.friendListLoaded) return 0;
    field->BuildFriendList(true);
    field->LoadFriendProfileImages();
    state.friendListLoaded = true;
    HideLoadingSprite(*field);
    return 0;
}

int HandleFriendVisitList(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ReadSocialTowns(reply);
    GameStateManager& state = GameStateManager::Get();
    SceneMainField* field = ShownField();
    if (field == nullptr) return 0;
    if (!state.visitorListLoaded) {
        field->BuildVisitorList(true);
        state.visitorListLoaded = true;
        HideLoadingSprite(*field);
    } else {
        field->RebuildVisitorList();
    }
    field->LoadFriendProfileImages();
    return 0;
}

// The reply names the new friend's town in "FRIEND" (a town row as the friend lists send it).
int HandleFriendAdd(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    ApplyOwnStatus(data);
    const PropertyTree* row = data ? data->GetObject("FRIEND") : nullptr;
    GameStateManager& state = GameStateManager::Get();
    if (row != nullptr && row->GetInt("ACCOUNT_NO") != state.ownAccountNo) {
        const int32_t account = row->GetInt("ACCOUNT_NO");
        std::unique_ptr<TownObject>& town = state.towns[account];
        if (!town) town = std::make_unique<TownObject>();
        town->LoadTownInfo(*row, true);
        SetUserSetting(FriendVisitKey(account), std::to_string(GetServerTimeMs()) + "_0");
    }
    SceneMainField* field = ShownField();
    if (field != nullptr && state.friendListLoaded) {
        field->CloseFriendPopup();
        field->LoadFriendProfileImages();
    }
    return 0;
}

int HandleFriendRemove(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ApplyOwnStatus(reply.GetObject("D"));
    Net::CloseScene("Loading");
    SceneMainField& field = SceneMainField::Get();
    // The reply names no account: replies come in the order the removals were sent.
    if (!field.friendsBeingRemoved.empty()) {
        const int32_t account = field.friendsBeingRemoved.front();
        field.friendsBeingRemoved.pop_front();
        if (TownObject* town = GameStateManager::Get().GetTown(account)) town->isFriend = false;
        std::erase(SceneKakaoFriend::Get().friendAccounts, account);
        RemoveUserSetting(FriendVisitKey(account));
    }
    field.CloseFriendPopup();
    field.LoadFriendProfileImages();
    field.SetFriendListEditMode(true);
    return 0;
}

void RefreshScreensAfterFriendsLoaded() {
    if (SceneMainField* field = GetSceneMainField(); field != nullptr && field->IsShown())
        field->LoadFriendProfileImages();
}

void RegisterFriendReplyHandlers() {
    RegisterReplyHandler(ProtocolId::FriendList, HandleFriendList);
    RegisterReplyHandler(ProtocolId::FriendAdd, HandleFriendAdd);
    RegisterReplyHandler(ProtocolId::FriendRemove, HandleFriendRemove);
    RegisterReplyHandler(ProtocolId::FriendVisitList, HandleFriendVisitList);
    RegisterReplyHandler(ProtocolId::FriendVisit, HandleFriendVisit);
}
