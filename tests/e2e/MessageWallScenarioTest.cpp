// The message wall as a player meets it: the own mailbox tapped on the town field through the
// production touch path, the wall's first page asked for the own account, a typed secret message
// sent (Done tapped twice, sent once) and shown first, then deleted after its confirmation (the
// confirmation tapped twice, deleted once).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SystemFontText.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIStatic.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace message_wall_scenario {

constexpr int32_t kOwnAccount = 10001;  // the login fixture's player
constexpr int32_t kMailboxRecord = 3;   // the sample town's mailbox
constexpr int32_t kPostedNo = 18;       // the number after the wall fixture's newest

// Every wait on the wall joins this with a condition on its rows, so the test goes on only when
// the rows are built and the Loading scene is no longer shown.
bool WallIdle() { return !SceneManager::Get().IsSceneShown("Loading"); }

// The number under the key of the logged request's JSON body; -1000 without one.
int32_t SentNumber(const ServerLogEntry* entry, const char* key) {
    // The null test comes first, so a request that was never logged ends in -1000 without Field
    // being called. A body that does not parse ends there too. No expectation compares with -1000,
    // so either case fails the check that asked.
    PropertyTree body;
    return entry != nullptr && body.Parse(entry->Field("j")) ? body.GetInt(key) : -1000;
}

TEST(MessageWallScenario, TheOwnWallTakesAMessageOnceAndDeletesItOnce) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    // Queued before the field is reached, since the login it answers happens on the way there.
    game.Server()->QueueReply("auth", "login", SampleLoginReply());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMessageWall& wall = SceneMessageWall::Get();

    RanchOnTileObjectInstance* mailbox = GetSceneMainField()->Objects().FindObjectByRecordNo(kMailboxRecord);
    ASSERT_NE(mailbox, nullptr);
    UIPoint at;
    // The balloon has to be there before the tap, or its absence after reading would prove
    // nothing.
    ASSERT_TRUE(mailbox->HasChildElement("MailBalloon_New")) << "the login's newest message is unread";
    ASSERT_TRUE(MailboxPointOn(*mailbox, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitForScene(SceneMessageWall::kName));
    // Reaching the scene is not enough: the rows come from a server reply, so the wait lasts until
    // at least one is built.
    ASSERT_TRUE(game.WaitUntil([&] { return wall.builtCount > 0 && WallIdle(); }));
    // A copy of the log as it stands now. Requests made later do not appear in it, which is why
    // the log is fetched afresh after the send and after the delete.
    const std::vector<ServerLogEntry> firstLog = game.Server()->Log();
    EXPECT_EQ(SentNumber(LastRequest(firstLog, "msgwall/list"), "a"), kOwnAccount);
    EXPECT_EQ(SentNumber(LastRequest(firstLog, "msgwall/list"), "p"), 1);
    ASSERT_EQ(wall.entries.size(), 3u) << "the sample wall's three messages";
    // The newest number is kept in two places, as text in the user settings and as a number in the
    // town, and opening the wall must bring both to 17.
    EXPECT_EQ(GetUserSetting("last_msg"), "17") << "the own wall's newest is seen";
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->messageWallLastNo, 17);
    // The field gets one frame to react before the balloon is looked for. The mailbox pointer
    // dates from before the wall opened, so this relies on the field keeping its objects while the
    // wall is shown.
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
    // builtCount is already above 0 from the first list, so alone it would pass at once. Number 18
    // at the front is what tells the new list from the old one; the empty test guards front()
    // while the list is refilled.
    ASSERT_TRUE(game.WaitUntil([&] {
        return !wall.entries.empty() && wall.entries.front().no == kPostedNo && wall.builtCount > 0 &&
               WallIdle();
    }));
    EXPECT_EQ(CountRequests(game, "msgwall/send_msg"), 1) << "two taps, one message";
    const std::vector<ServerLogEntry> sentLog = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(sentLog, "msgwall/send_msg");
    PropertyTree sentBody;
    ASSERT_TRUE(sent != nullptr && sentBody.Parse(sent->Field("j")));
    EXPECT_EQ(sentBody.GetString("m"), "明天见，邻居！");
    // The flag of the secret toggle tapped before typing; the same choice must come back in the
    // listed entry's isSecret below.
    EXPECT_EQ(SentNumber(sent, "s"), 1);
    EXPECT_EQ(SentNumber(sent, "a"), kOwnAccount);
    EXPECT_FALSE(wall.secretMode) << "the reopened wall starts with the toggle off";
    EXPECT_TRUE(wall.entries.front().isSecret);
    // Row widgets carry the message number in their names, so the literal 18 here and in the
    // delete button has to change together with kPostedNo.
    EXPECT_NE(game.FindWidget("Unit_MessageWall_18"), nullptr);
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.Posted").empty());
    ExpectWhiteTextField(game, "InputBox_MessageWall");

    // Deleted after its confirmation; the confirmation tapped twice, one delete.
    ASSERT_TRUE(game.Tap("DeleteButton_MessageWall_18"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(CountRequests(game, "msgwall/delete"), 0) << "nothing before the answer";
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.DeleteAsked").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    // While the posted message is listed the front is 18, so this cannot pass before the delete
    // has taken effect. builtCount must be exactly 3: with all remaining rows built, a missing row
    // 18 below means deleted and not merely unbuilt.
    ASSERT_TRUE(game.WaitUntil([&] {
        return wall.entries.size() == 3u && wall.entries.front().no == 17 && wall.builtCount == 3 &&
               WallIdle();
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

// Other players' texts as long as the input allows and longer: each stays in its box.
TEST(MessageWallScenario, OtherPlayersLongTextsStayInsideTheirRows) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    game.Server()->QueueReply("auth", "login", SampleLoginReply());
    // The pieces are multi-byte characters, which the fill constructor of std::string cannot
    // repeat, so whole strings are appended.
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::string forty = repeat("长", 40);
    const std::string threeHundred = repeat("话", 300);
    // One list entry as JSON. The number is appended to the digits 2000, so row 3 belongs to
    // account 20003, and no row to the own account. The texts go in unescaped and must already be
    // valid inside a JSON string.
    auto row = [](int no, const std::string& nickname, const std::string& message) {
        return R"({"NO":)" + std::to_string(no) + R"(,"ACCOUNT_NO":2000)" + std::to_string(no) +
               R"(,"TOWN_LEVEL":7,"IS_SECRET":"N","TANDREL_INFO":{"MemberNo":1,"NickName":")" + nickname +
               R"(","ThirdPartyUserId":""},"MESSAGE":")" + message + R"(","TIMESTAMP":1700000000})";
    };
    // The greeting is 60 times two characters, 120 in all. The raw string of the last row keeps
    // each \n as a backslash and an n, which the JSON parser turns into a line break; a real line
    // break inside a JSON string would be invalid. That message therefore arrives as five lines.
    game.Server()->QueueReply("msgwall", "list",
                              R"({"S":0,"D":{"TOTAL":3,"TODAY_MESSAGE":")" + repeat("欢迎", 60) +
                                  R"(","LIST":[)" + row(3, repeat("名", 30), forty) + "," +
                                  row(2, "Ann", threeHundred) + "," + row(1, "Bo", R"(一\n二\n三\n四\n五)") +
                                  "]}}");
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMessageWall& wall = SceneMessageWall::Get();
    RanchOnTileObjectInstance* mailbox = GetSceneMainField()->Objects().FindObjectByRecordNo(kMailboxRecord);
    ASSERT_NE(mailbox, nullptr);
    UIPoint at;
    ASSERT_TRUE(MailboxPointOn(*mailbox, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitForScene(SceneMessageWall::kName));
    // Exactly 3, because each of the three rows is measured below.
    ASSERT_TRUE(game.WaitUntil([&] { return wall.builtCount == 3 && WallIdle(); }));
    ASSERT_TRUE(game.StepFrames(2));

    // Each text drawn: as wide as its box at most, as many lines as the box holds at most.
    auto fits = [](const UIElement* widget, int maxLines) {
        // A missing child arrives as null, and the cast of null is null, so it is reported as a
        // failure instead of being dereferenced.
        const auto* text = dynamic_cast<const UIStatic*>(widget);
        if (text == nullptr) return ::testing::AssertionFailure() << "no text widget";
        const std::string& shown = text->GetShownText();
        const auto layout = SystemFontText::GetText(shown, text->GetFontSize());
        if (layout == nullptr) return ::testing::AssertionFailure() << "not drawn: " << shown;
        // Breaks in the shown text separate lines, so the count is one more than the breaks: the
        // five-line message shown unshortened would have four breaks, count 5 and fail the limit
        // of 2.
        const int lines = 1 + static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
        if (layout->GetWidth() > text->GetSize().width || lines > maxLines)
            return ::testing::AssertionFailure()
                   << layout->GetWidth() << " px, " << lines << " lines: " << shown;
        return ::testing::AssertionSuccess();
    };
    // The numbers given to row above; the trace names the row in a failure message.
    for (int no : {3, 2, 1}) {
        SCOPED_TRACE(no);
        UIElement* unit = game.FindWidget("Unit_MessageWall_" + std::to_string(no));
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(fits(unit->GetChild("text"), 2));
        EXPECT_TRUE(fits(unit->GetChild("town_name"), 1));
    }
    const auto* forty_ =
        dynamic_cast<const UIStatic*>(game.FindWidget("Unit_MessageWall_3")->GetChild("text"));
    // Row 3 holds the forty characters. Uncut and within two lines, they need a box that takes at
    // least twenty on one line.
    EXPECT_EQ(forty_->GetShownText().find("…"), std::string::npos)
        << "the input's longest message shows whole";
    const auto* longest =
        dynamic_cast<const UIStatic*>(game.FindWidget("Unit_MessageWall_2")->GetChild("text"));
    EXPECT_NE(longest->GetShownText().find("…"), std::string::npos) << "a longer one is cut, and shown";
    // GetText still returns all 300 characters while GetShownText returns the shortened text, so
    // fitting must not write back into the widget's own text.
    EXPECT_EQ(longest->GetText(), threeHundred) << "only the drawing is fitted";
    UIElement* background = game.FindWidget("Background_MessageWall");
    ASSERT_NE(background, nullptr);
    // The title gets one line only, however long the greeting is.
    EXPECT_TRUE(fits(background->GetChild("title"), 1)) << "the greeting stays on screen";
    EXPECT_FALSE(game.SaveShot("MessageWallScenario.LongTexts").empty());
}

}  // namespace message_wall_scenario
