#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"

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
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "State/SharedReplyParts.h"
#include "State/TownObject.h"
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

}  // namespace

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
    const int64_t account = field.friendBeingRemoved;
    GameStateManager& state = GameStateManager::Get();
    if (TownObject* town = state.GetTown(static_cast<int32_t>(account))) town->isFriend = false;
    std::erase(SceneKakaoFriend::Get().friendAccounts, static_cast<int32_t>(account));
    RemoveUserSetting(FriendVisitKey(static_cast<int32_t>(account)));
    field.friendBeingRemoved = -1;
    field.CloseFriendPopup();
    field.LoadFriendProfileImages();
    field.SetFriendListEditMode(true);
    return 0;
}

void RegisterFriendReplyHandlers() {
    RegisterReplyHandler(ProtocolId::FriendList, HandleFriendList);
    RegisterReplyHandler(ProtocolId::FriendAdd, HandleFriendAdd);
    RegisterReplyHandler(ProtocolId::FriendRemove, HandleFriendRemove);
    RegisterReplyHandler(ProtocolId::FriendVisitList, HandleFriendVisitList);
}
