// The table's rows on the own message wall: a message sent (the wall sends from its update, a
// frame before anything covers it, so its Done is tapped again while the message is out) and
// deleted, and a writer who is no friend visited and added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {

// Typed by the send row, looked for by both rows.
constexpr const char* kMessage = "明天见，邻居！";

SceneMessageWall& Wall() { return SceneMessageWall::Get(); }

bool WallOnTop() {
    return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneMessageWall::kName &&
           Wall().builtCount > 0;
}

// The rows of the typed message the wall shows.
int64_t MessagesPosted() {
    return std::ranges::count(Wall().entries, std::string(kMessage), &MessageWallEntry::message);
}

int32_t PostedNo() {
    const auto found = std::ranges::find(Wall().entries, std::string(kMessage), &MessageWallEntry::message);
    return found == Wall().entries.end() ? -1 : found->no;
}

std::vector<Row> MessageWallRows() {
    std::vector<Row> rows;
    // Posted messages counted down, so one message is a charge of one.
    rows.push_back({"DoneButton_MessageWall", "MessageWall", "msgwall/send_msg",
                    [](ScenarioDriver& game) {
                        return OpenOwnMessageWall(game) && game.Tap("InputBox_MessageWall") &&
                               game.TypeText(kMessage);
                    },
                    // The wall sends in the frame after Done, from its update, and what covers it
                    // opens after that frame's touches: Done tapped again in that frame reaches
                    // the wall with the message out. A slower double tap finds it covered by then.
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "DoneButton_MessageWall", form) &&
                               (game.FindWidget("DoneButton_MessageWall") == nullptr ||
                                TapWidgetTwice(game, "DoneButton_MessageWall", form));
                    },
                    [] { return WallOnTop() && MessagesPosted() > 0; }, [] { return -MessagesPosted(); }, 1,
                    nullptr, true});
    // The delete asked by a double tap is asked once; its yes twice deletes once.
    rows.push_back({"DeleteButton_MessageWall_<posted>, then Button_Popup_0", "MessageWall", "msgwall/delete",
                    [](ScenarioDriver& game) { return OpenOwnMessageWall(game) && PostedNo() != -1; },
                    [](ScenarioDriver& game, DoubleTap form) {
                        const std::string button = "DeleteButton_MessageWall_" + std::to_string(PostedNo());
                        if (!TapWidgetTwice(game, button.c_str(), form) || !game.WaitForScene("Popup", 60))
                            return false;
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    [] { return WallOnTop() && PostedNo() == -1; },
                    [] { return static_cast<int64_t>(Wall().entries.size()); }, 1});
    // Last, as it leaves the game on another town: a writer who is no friend visited from the
    // wall, and asked to be one from the visited town's button.
    auto stranger = std::make_shared<int32_t>(-1);
    rows.push_back(
        {"AddFriendButton_FriendField",
         "MainField (a stranger's town, visited from the wall)",
         "friend/add",
         [stranger](ScenarioDriver& game) {
             if (!OpenOwnMessageWall(game)) return false;
             const GameStateManager& state = GameStateManager::Get();
             const auto writer = std::ranges::find_if(Wall().entries, [&](const MessageWallEntry& entry) {
                 const TownObject* town = state.GetTown(entry.accountNo);
                 return entry.accountNo != state.ownAccountNo && (town == nullptr || !town->isFriend) &&
                        game.FindWidget("VisitButton_MessageWall_" + std::to_string(entry.accountNo)) !=
                            nullptr;
             });
             if (writer == Wall().entries.end()) return false;
             *stranger = writer->accountNo;
             const std::string visit = VisitReplyNaming(*stranger);
             if (visit.empty()) return false;
             game.Server()->QueueReply("friend", "visit", visit);
             SceneMainField* field = GetSceneMainField();
             return game.Tap("VisitButton_MessageWall_" + std::to_string(*stranger)) &&
                    game.WaitUntil([&] { return state.visiting && Idle(); }) &&
                    game.WaitForScene(SceneMainField::kSceneName) && field->IsFriendFieldMode() &&
                    game.StepFrames(40) && game.FindWidget("AddFriendButton_FriendField") != nullptr;
         },
         [](ScenarioDriver& game, DoubleTap form) {
             return TapWidgetTwice(game, "AddFriendButton_FriendField", form);
         },
         // The sample server answers every add with one other player: the answer
         // shown is what is looked for.
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) != SceneMainField::kSceneName; },
         {}});
    return rows;
}

bool StartAtTheMailbox(ScenarioDriver& game) {
    if (game.Server() == nullptr) return false;
    game.Server()->QueueReply("auth", "login", SampleLoginReply());
    return ReachFieldReadyForTouches(game);
}

}  // namespace

RowGroup MessageWallGroup() { return {"MessageWall", StartAtTheMailbox, MessageWallRows}; }

}  // namespace once_means_once
