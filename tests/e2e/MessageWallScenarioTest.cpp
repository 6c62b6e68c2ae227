// The message wall as a player meets it: the own mailbox tapped on the town field through the
// production touch path, the wall's first page asked for the own account, a typed secret message
// sent (Done tapped twice, sent once) and shown first, then deleted after its confirmation (the
// confirmation tapped twice, deleted once).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace message_wall_scenario {

constexpr int32_t kOwnAccount = 10001;  // the login fixture's player
constexpr int32_t kMailboxRecord = 3;   // the sample town's mailbox
constexpr int32_t kPostedNo = 18;       // the number after the wall fixture's newest

// The sample login with the mailbox moved out from behind the mine, where a finger reaches it.
std::string MailboxInSightLoginReply() {
    std::string text = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string hidden = R"({"NO": 3, "MASTER_FOBJECT_ID": 1003, "POS_X": 6, "POS_Y": 4,)";
    const size_t at = text.find(hidden);
    if (at != std::string::npos) text.replace(at, hidden.size(), R"({"NO": 3, "MASTER_FOBJECT_ID": 1003, "POS_X": 10, "POS_Y": 10,)");
    return text;
}

// A screen point where the field picks the object: the mailbox is a thin post under its balloon, so
// the points around the balloon's anchor are searched, nearest rows first.
bool PointOnObject(const RanchOnTileObjectInstance& object, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    const UIPoint anchor = object.GetBalloonAnchor();
    for (int down = 0; down <= 80; down += 4) {
        for (const int dy : {down, -down}) {
            for (int side = -40; side <= 40; side += 4) {
                at = {anchor.x + side, anchor.y + dy};
                const IntPoint world = GetFieldCamera().ScreenToWorld({at.x, at.y});
                if (field->LockedTileGroupAt({world.x, world.y}) == -1 &&
                    field->objects.PickObjectAt({world.x, world.y}) == object.id)
                    return true;
            }
        }
    }
    return false;
}

bool WallIdle() { return !SceneManager::Get().IsSceneShown("Loading"); }

// The number under the key of the logged request's JSON body; -1000 without one.
int32_t SentNumber(const ServerLogEntry* entry, const char* key) {
    PropertyTree body;
    return entry != nullptr && body.Parse(entry->Field("j")) ? body.GetInt(key) : -1000;
}

TEST(MessageWallScenario, TheOwnWallTakesAMessageOnceAndDeletesItOnce) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    game.Server()->QueueReply("auth", "login", MailboxInSightLoginReply());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMessageWall& wall = SceneMessageWall::Get();

    RanchOnTileObjectInstance* mailbox = GetSceneMainField()->objects.FindObjectByRecordNo(kMailboxRecord);
    ASSERT_NE(mailbox, nullptr);
    UIPoint at;
    ASSERT_TRUE(mailbox->HasChildElement("MailBalloon_New")) << "the login's newest message is unread";
    ASSERT_TRUE(PointOnObject(*mailbox, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitForScene(SceneMessageWall::kName));
    ASSERT_TRUE(game.WaitUntil([&] { return wall.builtCount > 0 && WallIdle(); }));
    const std::vector<ServerLogEntry> firstLog = game.Server()->Log();
    EXPECT_EQ(SentNumber(LastRequest(firstLog, "msgwall/list"), "a"), kOwnAccount);
    EXPECT_EQ(SentNumber(LastRequest(firstLog, "msgwall/list"), "p"), 1);
    ASSERT_EQ(wall.entries.size(), 3u) << "the sample wall's three messages";
    EXPECT_EQ(GetUserSetting("last_msg"), "17") << "the own wall's newest is seen";
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->messageWallLastNo, 17);
    ASSERT_TRUE(game.StepFrames(1));
    EXPECT_FALSE(mailbox->HasChildElement("MailBalloon_New")) << "read: the balloon goes";
    const std::string shown = game.SaveShot("MessageWallScenario.Wall");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(MatchesGoldenImage(DecodeImage(ReadWholeFile(shown), shown), "gifts/message_wall.png"));

    // A secret message typed into the wall's field; Done twice, one message.
    ASSERT_TRUE(game.Tap("SecretMessageButton_MessageWall"));
    ASSERT_TRUE(game.Tap("InputBox_MessageWall"));
    ASSERT_TRUE(game.TypeText("明天见，邻居！"));
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_MessageWall"));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return !wall.entries.empty() && wall.entries.front().no == kPostedNo && wall.builtCount > 0 && WallIdle(); }));
    EXPECT_EQ(CountRequests(game, "msgwall/send_msg"), 1) << "two taps, one message";
    const std::vector<ServerLogEntry> sentLog = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(sentLog, "msgwall/send_msg");
    PropertyTree sentBody;
    ASSERT_TRUE(sent != nullptr && sentBody.Parse(sent->Field("j")));
    EXPECT_EQ(sentBody.GetString("m"), "明天见，邻居！");
    EXPECT_EQ(SentNumber(sent, "s"), 1);
    EXPECT_EQ(SentNumber(sent, "a"), kOwnAccount);
    EXPECT_FALSE(wall.secretMode) << "the reopened wall starts with the toggle off";
    EXPECT_TRUE(wall.entries.front().isSecret);
    EXPECT_NE(game.FindWidget("Unit_MessageWall_18"), nullptr);
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.Posted").empty());

    // Deleted after its confirmation; the confirmation tapped twice, one delete.
    ASSERT_TRUE(game.Tap("DeleteButton_MessageWall_18"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(CountRequests(game, "msgwall/delete"), 0) << "nothing before the answer";
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.DeleteAsked").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] {
        return wall.entries.size() == 3u && wall.entries.front().no == 17 && wall.builtCount == 3 && WallIdle();
    }));
    EXPECT_EQ(CountRequests(game, "msgwall/delete"), 1) << "two taps, one delete";
    const std::vector<ServerLogEntry> deleteLog = game.Server()->Log();
    EXPECT_EQ(SentNumber(LastRequest(deleteLog, "msgwall/delete"), "n"), kPostedNo);
    EXPECT_EQ(SentNumber(LastRequest(deleteLog, "msgwall/delete"), "a"), kOwnAccount);
    EXPECT_EQ(game.FindWidget("Unit_MessageWall_18"), nullptr);
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.Deleted").empty());

    ASSERT_TRUE(game.Tap("CloseButton_MessageWall"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

}  // namespace message_wall_scenario
