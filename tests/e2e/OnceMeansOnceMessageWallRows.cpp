// The table's rows on the own message wall: a message sent (the wall sends from its update, a
// frame before anything covers it, so its Done is tapped again while the message is out) and
// deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "UI/ScenePopup.h"
#include "UI/SceneManager.h"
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
    return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneMessageWall::kName && Wall().builtCount > 0;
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
                    // the wall with the message out.
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "DoneButton_MessageWall", form) &&
                               TapWidgetTwice(game, "DoneButton_MessageWall", form);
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
    return rows;
}

bool StartAtTheMailbox(ScenarioDriver& game) {
    if (game.Server() == nullptr) return false;
    game.Server()->QueueReply("auth", "login", MailboxInSightLoginReply());
    return ReachFieldReadyForTouches(game);
}

}  // namespace

RowGroup MessageWallGroup() { return {"MessageWall", StartAtTheMailbox, MessageWallRows}; }

}  // namespace once_means_once
