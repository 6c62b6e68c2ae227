#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "App/PropertyTree.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerStatus.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace message_wall_replies {
constexpr const char* kSeenMark = "last_msg";

// The wall opens again from its first page (the close and the open run at the next frame).
void ReopenWall() {
    Net::CloseScene(SceneMessageWall::kName);
    SceneMessageWall::Get().ClearEntries();
    Net::OpenScene(SceneMessageWall::kName);
}

// The highest message number the player has seen on the own wall moves up to the page's highest,
// and with it the own town's newest number, so the mailbox balloon goes.
void MarkSeen(int32_t highest) {
    if (GetUserSettingInt(kSeenMark) >= highest) return;
    SetUserSetting(kSeenMark, std::to_string(highest));
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->messageWallLastNo = highest;
}
}  // namespace message_wall_replies

int HandleMsgWallSendMsg(ServerMessageHandler&, PropertyTree& reply) {
    using namespace message_wall_replies;
    Net::CloseScene("Loading");
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    vesk::SoundManager::Get().PlaySound("Sound_UI_024", false);
    ReopenWall();
    return 0;
}

int HandleMsgWallList(const MessageWallReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace message_wall_replies;
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    SceneMessageWall& wall = SceneMessageWall::Get();
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) {
        // Nothing to build: the wall lets go of the overlay and may ask again.
        wall.isRequesting = false;
        Net::CloseScene("Loading");
        return 0;
    }
    const size_t before = wall.entries.size();
    if (!wall.AppendPage(*data)) return kDamagedReply;
    int32_t highest = -1;
    for (size_t i = before; i < wall.entries.size(); ++i) highest = std::max(highest, wall.entries[i].no);
    // A friend's numbers say nothing of what the player has read on the own wall.
    if (highest != -1 && SceneMessageWall::IsOwnWall()) MarkSeen(highest);
    wall.BuildEntryUnits();
    Net::CloseScene("Loading");
    if (field.town().IsShown()) field.readouts().RefreshResourcePanel();
    return 0;
}

int HandleMsgWallDelete(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene("Loading");
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    SceneMessageWall::Get().ReloadWall();
    return 0;
}

int HandleMsgWallTodayMsg(ServerMessageHandler&, PropertyTree& reply) {
    using namespace message_wall_replies;
    Net::CloseScene("Loading");
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    ReopenWall();
    return 0;
}

void RegisterMessageWallReplyHandlers(const MessageWallReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(MsgWallSendMsg, HandleMsgWallSendMsg);
    RegisterReplyHandler(MsgWallList, WithField(field, HandleMsgWallList));
    RegisterReplyHandler(MsgWallDelete, HandleMsgWallDelete);
    RegisterReplyHandler(MsgWallTodayMsg, HandleMsgWallTodayMsg);
}
