/*
 * Applies the replies to developer requests to the local game state. The handlers share one
 * pattern: a non-zero status "S" is returned unchanged before anything is touched, and 0 means the
 * reply was dealt with. Two of them pass through ApplyStatus, which updates the own town, and
 * three confirm with a notice. RegisterDevReplyHandlers ties them to their protocol ids or clears
 * those ids.
 */
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"

#include "App/ApplicationExit.h"
#include "App/DeveloperSwitch.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace dev_replies {
// The number picks the text within this file's own group of localized texts: 0 for the quest
// reset, 1 for 40003, 2 for the cheat.
void ShowDone(int text) { SceneManager::Get().ShowBox(OkNotice(GetText("ServerMessageHandlerDev", text))); }

// 40003 and 40004: the status array of "D"; false when the reply has none to apply.
bool ApplyStatus(const PropertyTree& reply) {
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (data == nullptr || own == nullptr) return false;
    own->ApplyStatusArray(*data);
    return true;
}
}  // namespace dev_replies

int HandleDevQuestReset(const DevReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    SceneManager::Get().CloseScene("QuestList");
    // Cleared before the balloon refresh below, so that anything the refresh reads from the quest
    // progress is already empty.
    GameStateManager::Get().questProgress.clear();
    dev_replies::ShowDone(0);
    field.balloons().RefreshLairBalloon();
    return 0;
}

int HandleDev40001(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    SceneManager::Get().CloseScene("QuestList");
    return 0;
}

int HandleDevTownReset(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    // The account number names the file, so it has to be read from the town while the process
    // still runs. Without an own town no file is deleted, but the process still exits.
    if (const TownObject* own = GameStateManager::Get().GetMyTown()) DeleteUserSettingsFile(own->accountNo);
    ExitApplication(0);
    return 0;
}

int HandleDev40003(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    // A reply without "D", or one that arrives with no own town, still counts as handled: it
    // returns 0 but shows no notice.
    if (!dev_replies::ApplyStatus(reply)) return 0;
    dev_replies::ShowDone(1);
    return 0;
}

int HandleDevCheat(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    // Returning here leaves the console scene open; it is closed only once a status has been
    // applied.
    if (!dev_replies::ApplyStatus(reply)) return 0;
    SceneManager::Get().CloseScene("ConsoleCommand");
    dev_replies::ShowDone(2);
    return 0;
}

bool RegisterDevReplyHandlers(const DevReplyViews& field) {
    using namespace ProtocolId;
    // Read once, so that the five ids are always switched together.
    const bool on = DeveloperSwitch::IsOn();
    // Off, the ids get empty handlers: a start-up with the switch on earlier in the process leaves
    // none of its handlers behind.
    const auto pick = [on](ReplyHandler handler) { return on ? std::move(handler) : ReplyHandler(); };
    // WithField supplies the views that this handler takes as its first argument; the other four
    // need no field and are registered as they are.
    RegisterReplyHandler(DevQuestReset, pick(WithField(field, HandleDevQuestReset)));
    RegisterReplyHandler(Dev40001, pick(HandleDev40001));
    RegisterReplyHandler(DevTownReset, pick(HandleDevTownReset));
    RegisterReplyHandler(Dev40003, pick(HandleDev40003));
    RegisterReplyHandler(DevCheat, pick(HandleDevCheat));
    return on;
}
