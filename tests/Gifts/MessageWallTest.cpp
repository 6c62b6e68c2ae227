// The message wall against the local test server: whose wall is asked, pages of twenty, the secret
// rule, writing (secret or not), deleting on the own wall, visiting a writer, the greeting path,
// the newest-message mark, and what failed or damaged replies leave behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextInputBridge.h"
#include "App/UserSettingsStore.h"
#include "Gifts/GiftboxTestSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Network/ServerStatus.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/GiftboxEntry.h"
#include "Scene/GameScene/Gifts/MessageWallEntry.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace message_wall_test {

// The tests use the friend as the owner of a visited town and as a writer; the third player is
// neither the logged-in player nor that owner.
constexpr int32_t kFriend = 20013;
constexpr int32_t kThirdPlayer = 30003;

// One wall row; `extra` adds keys inside the object.
std::string WallRow(int32_t no, int32_t account, bool secret, const std::string& extra = {}) {
    // `extra` is appended straight after the timestamp, so it must bring its own leading comma.
    return R"({"NO":)" + std::to_string(no) + R"(,"ACCOUNT_NO":)" + std::to_string(account) +
           R"(,"TOWN_LEVEL":4,"IS_SECRET":")" + (secret ? "Y" : "N") + R"(","MESSAGE":"note )" +
           std::to_string(no) + R"(","TIMESTAMP":1700000000)" + extra + "}";
}

// A page of `rows` rows numbered from `first` down, the wall holding `total`.
std::string WallPage(int32_t first, int32_t rows, int32_t total, const std::string& greeting = "Hello") {
    std::string list;
    // Numbers fall from `first`: 100 with 20 rows gives 100 to 81, all open messages by the third
    // player. The total is written as given, so a page of 20 can belong to a wall of 45, and 0
    // rows make an empty list.
    for (int32_t i = 0; i < rows; ++i) {
        if (!list.empty()) list += ",";
        list += WallRow(first - i, kThirdPlayer, false);
    }
    return R"({"S":0,"D":{"TOTAL":)" + std::to_string(total) + R"(,"TODAY_MESSAGE":")" + greeting +
           R"(","LIST":[)" + list + "]}}";
}

std::string WallOf(const std::vector<std::string>& rows, int32_t total) {
    std::string list;
    // The rows come ready made, so a test picks writer, secrecy and order itself. The comma goes
    // before every row but the first, and the greeting is fixed to "Hi".
    for (const std::string& row : rows) list += (list.empty() ? "" : ",") + row;
    return R"({"S":0,"D":{"TOTAL":)" + std::to_string(total) + R"(,"TODAY_MESSAGE":"Hi","LIST":[)" + list +
           "]}}";
}

// The wall, the text bridge, the user settings and the game state are shared objects that outlive
// a test, so this fixture clears what its tests leave in them. Helpers that look up a row return
// null or a marker instead of failing, which lets a test check for absence.
class MessageWallScreen : public GiftboxServerTest {
protected:
    void SetUp() override {
        GiftboxServerTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // checked again here before going on.
        if (HasFatalFailure()) return;
        Wall().ClearEntries();
        RemoveUserSetting("last_msg");
    }
    void TearDown() override {
        TextInputBridge::Get().InitTextFields();
        Wall().ClearEntries();
        RemoveUserSetting("last_msg");
        // A visit left switched on would make the next test open the friend's wall instead of the
        // own one.
        GameStateManager::Get().visiting = false;
        GiftboxServerTest::TearDown();
    }
    SceneMessageWall& Wall() { return SceneMessageWall::Get(); }
    // Opens the wall with the server answering its first request by `reply`; what was asked.
    std::vector<ServerLogEntry> OpenWith(const std::string& reply) {
        // The reply is queued before the scene is shown, because the wall sends its first request
        // on opening and Answer then delivers the reply.
        server.QueueReply("msgwall", "list", reply);
        Show(SceneMessageWall::kName);
        return Answer();
    }
    UIPanel* UnitOf(int32_t no) {
        // Null covers a wall without a panel, a message without a unit and a child that is not a
        // panel, since the cast passes null through.
        return Wall().listPanel != nullptr ? dynamic_cast<UIPanel*>(Wall().listPanel->GetChild(
                                                 SceneMessageWall::kUnitPrefix + std::to_string(no)))
                                           : nullptr;
    }
    std::string TextOf(int32_t no) {
        UIPanel* unit = UnitOf(no);
        // The marker text turns a missing unit into a failed comparison instead of a null access.
        return unit != nullptr && unit->GetChild("text") != nullptr ? unit->GetChild("text")->GetText()
                                                                    : "<none>";
    }
    bool Shows(int32_t no, const char* child) {
        // False means either that the child is absent or that it is there but not rendered. A test
        // that needs to tell these apart looks the child up itself.
        UIPanel* unit = UnitOf(no);
        return unit != nullptr && unit->GetChild(child) != nullptr && unit->GetChild(child)->IsRender();
    }
    // Visiting the friend's town: it is the town on show.
    void VisitFriend() {
        // The town is put into the shared map first, so the account number and the visiting flag
        // set after it refer to a town that exists.
        auto town = std::make_unique<TownObject>();
        town->accountNo = kFriend;
        GameStateManager::Get().towns[kFriend] = std::move(town);
        GameStateManager::Get().visitedAccountNo = kFriend;
        GameStateManager::Get().visiting = true;
    }
    // Types the text into the wall's field and presses its Done button.
    void Write(const std::string& text) {
        // The click opens the field for typing, so it comes before the text. After Done, one
        // update and one run of the scene commands let the wall act on the press before the caller
        // asks Answer what was sent.
        Click(Wall(), "InputBox_MessageWall");
        TextInputBridge::Get().TypeText(text);
        Click(Wall(), "DoneButton_MessageWall");
        Wall().OnUpdate();
        SceneManager::Get().ProcessCommands();
    }
    const PopupRequest* ShownBox() {
        // The pointer leads into the popup's own list of pending requests, so it is good only
        // until that list changes. Read it before answering the box or opening another one.
        ScenePopup* popup = SceneManager::Get().GetScenePopup();
        return popup != nullptr && !popup->Pending().empty() ? &popup->Pending().back() : nullptr;
    }
    std::vector<int32_t> EntryNumbers() {
        std::vector<int32_t> numbers;
        for (const MessageWallEntry& entry : Wall().entries) numbers.push_back(entry.no);
        return numbers;
    }
};

TEST_F(MessageWallScreen, TheOwnWallShowsEverySecretAndADeleteButtonPerMessage) {
    // Three writers, the player among them, and one secret from somebody else: the owner's view
    // must not depend on who wrote a message.
    const std::vector<ServerLogEntry> log = OpenWith(WallOf(
        {WallRow(17, kThirdPlayer, true), WallRow(15, kAccount, false), WallRow(9, kFriend, false)}, 3));
    ASSERT_EQ(Actions(log), std::vector<std::string>{"msgwall/list"});
    EXPECT_EQ(BodyNumber(log[0], "a"), kAccount) << "the own town is on show";
    EXPECT_EQ(BodyNumber(log[0], "p"), 1);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Wall().isRequesting);
    EXPECT_EQ(EntryNumbers(), (std::vector<int32_t>{17, 15, 9}));
    EXPECT_EQ(Wall().GetChild("Background_MessageWall")->GetChild("title")->GetText(), "Hi");

    EXPECT_EQ(TextOf(17), "note 17") << "the owner reads a secret";
    EXPECT_TRUE(Shows(17, "back_secret"));
    EXPECT_TRUE(Shows(17, "icon_secret"));
    EXPECT_FALSE(Shows(17, "back_normal"));
    EXPECT_TRUE(Shows(15, "back_normal"));
    EXPECT_FALSE(Shows(15, "icon_secret"));
    // The button's name ends in the message number, which is how a click on it says what to
    // delete. The player's own message, 15, has one as well.
    for (int32_t no : {17, 15, 9}) {
        ASSERT_NE(UnitOf(no), nullptr) << no;
        EXPECT_NE(UnitOf(no)->GetChild("DeleteButton_MessageWall_" + std::to_string(no)), nullptr) << no;
    }
    // This button is named after the writer's account, not the message: the unit of message 9
    // holds the button ending in 20013.
    ASSERT_NE(UnitOf(9)->GetChild("VisitButton_MessageWall_" + std::to_string(kFriend)), nullptr);
    // Units are stacked without gaps below a margin of 10, so the third one starts at two unit
    // heights plus 10.
    const int32_t h = UnitOf(17)->GetSize().height;
    EXPECT_EQ(UnitOf(17)->GetPosition(), (UIPoint{4, 10}));
    EXPECT_EQ(UnitOf(9)->GetPosition(), (UIPoint{4, 2 * h + 10}));
}

TEST_F(MessageWallScreen, AVisitorReadsOnlyOwnSecretsAndDeletesNothing) {
    VisitFriend();
    // The secret of the third player and the secret of the visitor differ only in their writer, so
    // the account number alone decides which one can be read.
    const std::vector<ServerLogEntry> log = OpenWith(WallOf(
        {WallRow(30, kThirdPlayer, true), WallRow(29, kAccount, true), WallRow(28, kThirdPlayer, false)}, 3));
    ASSERT_EQ(Actions(log), std::vector<std::string>{"msgwall/list"});
    EXPECT_EQ(BodyNumber(log[0], "a"), kFriend) << "the visited town's wall";
    EXPECT_EQ(TextOf(30), GetText("SceneMessageWall", 3)) << "a third player's secret stays hidden";
    EXPECT_EQ(TextOf(29), "note 29") << "the visitor wrote this one";
    EXPECT_EQ(TextOf(28), "note 28");
    for (int32_t no : {30, 29, 28}) {
        ASSERT_NE(UnitOf(no), nullptr);
        // Both names are checked: the bare one may exist but must not be rendered, and the one
        // with the message number must not exist at all.
        EXPECT_FALSE(Shows(no, "DeleteButton_MessageWall")) << no;
        EXPECT_EQ(UnitOf(no)->GetChild("DeleteButton_MessageWall_" + std::to_string(no)), nullptr);
    }
}

TEST_F(MessageWallScreen, PagesOfTwentyAreAskedAsTheListIsPulledUntilTheServersTotal) {
    OpenWith(WallPage(100, 20, 45));
    ASSERT_NE(Wall().listPanel, nullptr);
    // `pages` lists the page numbers one pull should ask for, and `built` is the number of units
    // after its reply. An empty `pages` stands for a pull that asks nothing.
    struct Pull {
        std::string reply;
        std::vector<int32_t> pages;
        int32_t built;
    };
    // The opening builds 100 to 81. Page 2 adds 80 to 61 for 40 units, page 3 adds 60 to 56 for
    // 45, and with 45 of 45 built the last pull must stay silent.
    const Pull pulls[] = {
        {WallPage(80, 20, 45), {2}, 40}, {WallPage(60, 5, 45), {3}, 45}, {WallPage(0, 0, 45), {}, 45}};
    for (const Pull& pull : pulls) {
        server.QueueReply("msgwall", "list", pull.reply);
        // Starting at the lowest scroll position makes the whole pull go past the end of the list.
        Wall().listPanel->SetScrollOffset(0, Wall().listPanel->GetMaxScrollY());
        PullPanel(*Wall().listPanel, 400, Wall());
        // The pull alone has already updated the wall 20 times, and two more updates follow while
        // the reply is still out. A wall that did not hold back on isRequesting would send the
        // same page again and fail the page check below.
        Wall().OnUpdate();
        EXPECT_TRUE(pull.pages.empty() || Wall().isRequesting) << "asked once until the reply is built";
        Wall().OnUpdate();
        std::vector<int32_t> pages;
        for (const ServerLogEntry& entry : Answer()) pages.push_back(BodyNumber(entry, "p"));
        EXPECT_EQ(pages, pull.pages) << pull.built;
        EXPECT_EQ(Wall().builtCount, pull.built);
        if (pull.pages.empty()) server.Clear();
    }
    // Message 80 opens the second page, so it is at index 20 and must continue below the first
    // page's units instead of starting again at the top.
    ASSERT_NE(UnitOf(80), nullptr);
    EXPECT_EQ(UnitOf(80)->GetPosition().y, 20 * UnitOf(80)->GetSize().height + 10) << "the 21st unit";

    // A full first page that holds the whole wall asks no more.
    Hide(SceneMessageWall::kName);
    OpenWith(WallPage(20, 20, 20));
    // The page is as full as one that has a successor, so only the total of 20 can tell the wall
    // to stop.
    Wall().listPanel->SetScrollOffset(0, Wall().listPanel->GetMaxScrollY());
    PullPanel(*Wall().listPanel, 400, Wall());
    Wall().OnUpdate();
    EXPECT_TRUE(Answer().empty());
}

TEST_F(MessageWallScreen, WritingSendsTheTypedTextWithTheSecretToggleAndReopensTheWall) {
    // `toggles` counts presses of the secret button, `sent` says whether Done lets the text out,
    // and `secret` is expected both in the toggle's picture and in the request.
    struct Case {
        int32_t toggles;
        std::string text;
        bool sent;
        int32_t secret;
    };
    // One press turns the toggle on and a second turns it off again. "a" is held back although "你"
    // goes out, so the shortest text allowed is not a plain count of characters; in UTF-8 the
    // second takes three bytes.
    const Case cases[] = {
        {1, "Hi there", true, 1}, {2, "Hi there", true, 0}, {0, "a", false, 0}, {0, "你", true, 0}};
    for (const Case& c : cases) {
        OpenWith(WallPage(3, 3, 3));
        // All the cases share one wall object, so the secret mode of the first case would
        // otherwise carry into the next.
        EXPECT_FALSE(Wall().secretMode) << "every opening starts with the toggle off";
        for (int32_t i = 0; i < c.toggles; ++i) Click(Wall(), "SecretMessageButton_MessageWall");
        UIElement* toggle =
            Wall().GetChild("Background_MessageWall")->GetChild("SecretMessageButton_MessageWall");
        EXPECT_EQ(toggle->GetChild("secret_on")->IsRender(), c.secret == 1);
        EXPECT_EQ(toggle->GetChild("secret_off")->IsRender(), c.secret == 0);
        Write(c.text);
        std::vector<ServerLogEntry> log = Answer();
        // A text that is held back sends nothing, so there is no reply and no reopening to check;
        // the wall is just closed for the next case.
        if (!c.sent) {
            EXPECT_TRUE(log.empty()) << c.text;
            EXPECT_TRUE(TextInputBridge::Get().IsKeyboardShown()) << "the keyboard stays for more typing";
            Hide(SceneMessageWall::kName);
            continue;
        }
        // No reply is queued for this request, unlike in the refusal test; the server's own answer
        // has to count as accepted for the wall to reopen.
        ASSERT_GE(log.size(), 1u) << c.text;
        EXPECT_EQ(log[0].Action(), "msgwall/send_msg");
        PropertyTree body;
        ASSERT_TRUE(body.Parse(log[0].Field("j")));
        EXPECT_EQ(body.GetString("m"), c.text);
        EXPECT_EQ(body.GetInt("s"), c.secret);
        EXPECT_EQ(body.GetInt("a"), kAccount);
        EXPECT_FALSE(TextInputBridge::Get().IsKeyboardShown());
        // The reply reopens the wall, which asks its first page again.
        log = Answer();
        // This takes a second Answer: the first one ends by running the scene command that reopens
        // the wall, and the list request made there is sent only by the next call.
        ASSERT_EQ(Actions(log), std::vector<std::string>{"msgwall/list"}) << c.text;
        EXPECT_EQ(BodyNumber(log[0], "p"), 1);
        EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMessageWall::kName));
        Hide(SceneMessageWall::kName);
        Wall().ClearEntries();
    }
}

// A message the server refuses (or answers damaged) is not posted: the wall stays as it was, with
// its rows, and is not asked again; the player reads the status in the standard alert.
TEST_F(MessageWallScreen, ARefusedMessageKeepsTheWallAsItWas) {
    // Two negative statuses and a reply with no status at all; a missing "S" must count as a
    // refusal, not as success.
    for (const char* refusal : {R"({"S":-1})", R"({"S":-5})", R"({"D":{}})"}) {
        SCOPED_TRACE(refusal);
        OpenWith(WallPage(3, 3, 3));
        ASSERT_EQ(EntryNumbers(), (std::vector<int32_t>{3, 2, 1}));
        // Alerts from the opening are dropped, so the count of one below belongs to the refusal.
        recorder.alerts.clear();
        server.QueueReply("msgwall", "send_msg", refusal);
        Write("Hi there");
        std::vector<ServerLogEntry> log = Answer();
        ASSERT_EQ(Actions(log), std::vector<std::string>{"msgwall/send_msg"});
        EXPECT_EQ(recorder.alerts.size(), 1u) << "the status is shown";
        // A reopened wall would send its list request in this second round, as it does after an
        // accepted message.
        EXPECT_TRUE(Answer().empty()) << "the wall is not reopened";
        EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMessageWall::kName));
        EXPECT_EQ(EntryNumbers(), (std::vector<int32_t>{3, 2, 1}));
        EXPECT_NE(UnitOf(3), nullptr) << "its rows still built";
        EXPECT_FALSE(LoadingShown());
        Hide(SceneMessageWall::kName);
        Wall().ClearEntries();
    }
}

TEST_F(MessageWallScreen, DeletingAsksFirstThenSendsTheOwnAccountAndReloadsInPlace) {
    OpenWith(WallOf({WallRow(57, kThirdPlayer, false), WallRow(12, kFriend, false)}, 2));
    Click(Wall(), "DeleteButton_MessageWall_57");
    // The first button carries the message number back to the wall in its command; the second has
    // an empty command, so choosing it deletes nothing.
    const PopupRequest* box = ShownBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->buttons.size(), 2u);
    EXPECT_EQ(box->buttons[0].target, SceneMessageWall::kName);
    EXPECT_EQ(box->buttons[0].command, "DeleteMessage;57");
    EXPECT_TRUE(box->buttons[1].command.empty());
    EXPECT_TRUE(Answer().empty()) << "nothing goes out before the answer";

    // Both replies are queued ahead because a single Answer covers both requests: the wall asks
    // for its list while the delete reply is being handled.
    server.QueueReply("msgwall", "delete", R"({"S":0})");
    server.QueueReply("msgwall", "list", WallOf({WallRow(12, kFriend, false)}, 1));
    // The wall is handed the first button's command directly, in place of a press on the popup.
    Wall().OnPopupResult("DeleteMessage;57");
    EXPECT_TRUE(LoadingShown());
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"msgwall/delete", "msgwall/list"}))
        << "the wall reloads";
    // The body names the message and the account whose wall it is on, the player's, not the
    // account of the writer, 30003.
    EXPECT_EQ(BodyNumber(log[0], "n"), 57);
    EXPECT_EQ(BodyNumber(log[0], "a"), kAccount);
    EXPECT_EQ(BodyNumber(log[1], "p"), 1);
    EXPECT_EQ(EntryNumbers(), std::vector<int32_t>{12});
    EXPECT_EQ(UnitOf(57), nullptr);
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMessageWall::kName));
    EXPECT_FALSE(LoadingShown());

    // A refused delete leaves the wall as it stands.
    server.QueueReply("msgwall", "delete", R"({"S":-1})");
    // No list reply is queued this time. Row 12 has to survive from the earlier reload, and the
    // loading screen must still go away after the failure.
    Wall().OnPopupResult("DeleteMessage;12");
    Answer();
    EXPECT_EQ(EntryNumbers(), std::vector<int32_t>{12});
    EXPECT_FALSE(LoadingShown());
}

TEST_F(MessageWallScreen, VisitButtonsGoHomeVisitAWriterOrDoNothingForTheOwner) {
    VisitFriend();
    // One row for each destination: another player's town, the town already on show, and home.
    OpenWith(WallOf(
        {WallRow(3, kThirdPlayer, false), WallRow(2, kFriend, false), WallRow(1, kAccount, false)}, 3));
    Click(Wall(), "VisitButton_MessageWall_" + std::to_string(kFriend));
    EXPECT_TRUE(Answer().empty()) << "the owner's town is already on show";
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMessageWall::kName));

    // The visit is answered with a failure, so this step checks only that the request goes out
    // with the writer's account.
    server.QueueReply("friend", "visit", R"({"S":-1})");
    Click(Wall(), "VisitButton_MessageWall_" + std::to_string(kThirdPlayer));
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/visit"});
    EXPECT_EQ(BodyNumber(log[0], "a"), kThirdPlayer);

    // Going home is judged by the visiting flag and by the scenes on show, not by a request.
    Click(Wall(), "VisitButton_MessageWall_" + std::to_string(kAccount));
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(GameStateManager::Get().visiting) << "the own message leads home";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneMessageWall::kName));
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMainField::kSceneName));
}

TEST_F(MessageWallScreen, OnlyPagesOfTheOwnWallMoveTheNewestMessageMark) {
    // `mark` is the stored setting before the wall opens and `after` the one expected afterwards;
    // `newest` is the number expected in the player's own town, which starts every case at 17.
    struct Case {
        const char* mark;  // null: no mark at all
        std::vector<int32_t> numbers;
        bool visiting;
        std::string after;
        int32_t newest;
    };
    // From 110 the page's highest number, 117, moves both values; from 200 it moves neither.
    // Without a mark 3 is taken, and the town's number even drops from 17 to 3, so the mark
    // decides and not the old number. A visited wall and an empty page change nothing.
    const Case cases[] = {
        {"110", {105, 117, 99}, false, "117", 117},
        {"200", {105, 117, 99}, false, "200", 17},
        {nullptr, {1, 3, 2}, false, "3", 3},
        {"110", {105, 117, 99}, true, "110", 17},
        {"110", {}, false, "110", 17},
    };
    for (const Case& c : cases) {
        OwnTown().messageWallLastNo = 17;
        // The setting outlives a case, so "no mark" has to be made by removing what the case
        // before left.
        if (c.mark != nullptr) {
            SetUserSetting("last_msg", c.mark);
        } else {
            RemoveUserSetting("last_msg");
        }
        if (c.visiting) VisitFriend();
        std::vector<std::string> rows;
        // The rows keep the order given, and 117 is in the middle: the wall has to look for the
        // highest number, not take the first row.
        for (int32_t no : c.numbers) rows.push_back(WallRow(no, kThirdPlayer, false));
        OpenWith(WallOf(rows, static_cast<int32_t>(rows.size())));
        EXPECT_EQ(GetUserSetting("last_msg"), c.after) << c.after;
        EXPECT_EQ(OwnTown().messageWallLastNo, c.newest) << c.after;
        EXPECT_FALSE(Wall().isRequesting);
        Hide(SceneMessageWall::kName);
        Wall().ClearEntries();
        // The case after the visit runs on the own wall again, so the flag must go down here.
        GameStateManager::Get().visiting = false;
    }
}

TEST_F(MessageWallScreen, FailedOrDamagedListRepliesKeepTheWallAndNeverLockIt) {
    // `failure` expects a popup or an alert, either will do. `stillRequesting` is the wall's
    // request flag after the reply.
    struct Case {
        std::string reply;
        bool failure;
        bool stillRequesting;
    };
    // The loop runs up to and including the limit, which makes one row more than a page may hold.
    std::string oversized;
    for (int32_t i = 0; i <= SceneMessageWall::kMaxPageRows; ++i)
        oversized += (i ? "," : "") + WallRow(i, 1, false);
    // Success without data ends the request quietly. A negative status, a missing status and an
    // oversized page each show a message and leave the flag up; the last two do carry rows, but
    // none of them is kept.
    const Case cases[] = {
        {R"({"S":-1})", true, true},
        {R"({"S":0})", false, false},
        {R"({"D":{"TOTAL":1,"LIST":[)" + WallRow(1, 1, false) + "]}}", true, true},
        {R"({"S":0,"D":{"TOTAL":300,"LIST":[)" + oversized + "]}}", true, true},
    };
    for (const Case& c : cases) {
        recorder.popups.clear();
        recorder.alerts.clear();
        OpenWith(c.reply);
        EXPECT_TRUE(Wall().entries.empty()) << c.reply.substr(0, 40);
        EXPECT_FALSE(LoadingShown()) << c.reply.substr(0, 40);
        // The flag stays up after the first case and is down after the second, so an unanswered
        // request does not block a wall that is opened again.
        EXPECT_EQ(Wall().isRequesting, c.stillRequesting) << c.reply.substr(0, 40);
        EXPECT_EQ(!recorder.popups.empty() || !recorder.alerts.empty(), c.failure) << c.reply.substr(0, 40);
        Hide(SceneMessageWall::kName);
        Wall().ClearEntries();
    }
    // An empty greeting shows the default one, and an empty page still ends the request.
    OpenWith(R"({"S":0,"D":{"TOTAL":0,"TODAY_MESSAGE":"","LIST":[]}})");
    EXPECT_EQ(Wall().GetChild("Background_MessageWall")->GetChild("title")->GetText(),
              GetText("ServerMessageHandlerMessageWall", 0));
    EXPECT_FALSE(Wall().isRequesting);
    EXPECT_EQ(Wall().builtCount, 0);
}

TEST_F(MessageWallScreen, AgesShowTheirLargestWholeUnit) {
    // `unitText` is the index of the unit's word in the wall's text table.
    struct Case {
        int64_t secondsAgo;
        int32_t amount;
        int32_t unitText;
    };
    // Rests are dropped, not rounded: 86399 seconds are 23 whole hours and 3599 are 59 whole
    // minutes, while exactly 86400 and 60 move up to the larger unit. A message dated 30 seconds
    // ahead of the clock shows 0 of the smallest unit, not a negative age.
    const Case cases[] = {{86400, 1, 4}, {86399, 23, 5}, {3599, 59, 6}, {60, 1, 6}, {59, 59, 7}, {-30, 0, 7}};
    std::vector<std::string> rows;
    // One clock reading dates all the rows, since a single second separates 86399 from 86400.
    const int64_t nowSeconds = GetServerTimeSeconds();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The rows are written by hand because WallRow has a fixed timestamp. Numbering starts at
        // 1, so case i is found as message i + 1.
        rows.push_back(R"({"NO":)" + std::to_string(i + 1) + R"(,"ACCOUNT_NO":1,"TIMESTAMP":)" +
                       std::to_string(nowSeconds - cases[i].secondsAgo) + "}");
    }
    OpenWith(WallOf(rows, static_cast<int32_t>(rows.size())));
    for (size_t i = 0; i < std::size(cases); ++i) {
        UIPanel* unit = UnitOf(static_cast<int32_t>(i + 1));
        ASSERT_NE(unit, nullptr) << i;
        EXPECT_EQ(unit->GetChild("write_time")->GetText(),
                  std::to_string(cases[i].amount) + GetText("SceneMessageWall", cases[i].unitText))
            << cases[i].secondsAgo;
    }
}

TEST_F(MessageWallScreen, TheGreetingPanelHandsTheTextToTheNamingScreenAndItsReplyReopensTheWall) {
    // The naming screen is not among the scenes the gift fixture registers, and the click below
    // opens it.
    SceneDragonNewName::Register(TestAllFieldViews());
    OpenWith(WallPage(2, 2, 2));
    EXPECT_FALSE(Wall().GetChild("ChangeGreetingsPanel_MessageWall")->IsRender()) << "hidden on every build";
    Click(Wall(), "ChangeGreetingsPanel_MessageWall");
    EXPECT_EQ(SceneDragonNewName::Get().mode, SceneDragonNewName::kGreetingMode);

    // The reply handler is called directly, so no greeting request is sent. It leaves the
    // reopening as a scene command, which must run before Answer can send the wall's list request.
    server.QueueReply("msgwall", "list", WallPage(2, 2, 2, "New hello"));
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(R"({"S":0})"));
    EXPECT_EQ(HandleMsgWallTodayMsg(ServerMessageHandler::Get(), reply), 0);
    SceneManager::Get().ProcessCommands();
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"msgwall/list"});
    EXPECT_EQ(Wall().GetChild("Background_MessageWall")->GetChild("title")->GetText(), "New hello");
    // The naming screen is shared too, so its greeting mode is cleared for whatever uses it next.
    SceneDragonNewName::Get().Reset();
}

TEST_F(MessageWallScreen, EnteringTheFieldAndAnotherAccountForgetTheRows) {
    OpenWith(WallPage(2, 2, 2));
    Hide(SceneMessageWall::kName);
    ASSERT_FALSE(Wall().entries.empty()) << "closing keeps the rows";
    Hide(SceneMainField::kSceneName);
    Show(SceneMainField::kSceneName);
    EXPECT_TRUE(Wall().entries.empty()) << "entering the field empties the wall";

    // The field has just emptied the wall, so it is filled again to show that changing the account
    // clears the rows by itself, without entering the field.
    OpenWith(WallPage(2, 2, 2));
    Hide(SceneMessageWall::kName);
    // One row is put into the board by hand, as it has to hold something before the reset can be
    // seen to clear it.
    SceneMoneyTreeBoard::Get().entries.push_back(MoneyTreeHistoryEntry{7, "Town", "note", 20});
    ForgetAccountState();
    EXPECT_TRUE(Wall().entries.empty());
    EXPECT_TRUE(SceneMoneyTreeBoard::Get().entries.empty());
}

TEST_F(MessageWallScreen, TheOwnMoneyTreeOpensItsHistoryBoard) {
    // Queued before the tap, because the board asks for its history as soon as it opens.
    server.QueueReply("moneytree", "history", R"({"S":0,"D":{"TOTAL":0,"LIST":[]}})");
    Field().Taps().OnBuildingTapped(8);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMoneyTreeBoard::kName));
    EXPECT_EQ(Actions(Answer()), std::vector<std::string>{"moneytree/history"});
    // This fixture's tear-down clears the wall but not the board.
    SceneMoneyTreeBoard::Get().ForgetRows();
}

// The rows as read, without a screen.
TEST(MessageWallEntryRead, RowsFillTheirDefaultsAndTheHatchlingRule) {
    // The last three fields are what the row should read as; the account and nickname defaults are
    // the same for every case and are checked in the loop.
    struct Case {
        std::string row;
        bool secret;
        int32_t race;
        bool hatchling;
    };
    // Only a capital "Y" makes a secret. Level 2 is a hatchling and level 5 is not, unless the
    // force key is 1; a force key of 0 changes nothing. A dragon without a level counts as a
    // hatchling, but a row without a dragon does not.
    const Case cases[] = {
        {R"({"NO":1,"IS_SECRET":"y"})", false, 0, false},
        {R"({"NO":1,"IS_SECRET":"Y","MASTER_DRAGON":{"RACE":1,"LEVEL":2}})", true, 1, true},
        {R"({"NO":1,"MASTER_DRAGON":{"RACE":0,"LEVEL":5,"CASH_ITEM_FORCE_HATCHLING":1}})", false, 0, true},
        {R"({"NO":1,"MASTER_DRAGON":{"RACE":0,"LEVEL":5,"CASH_ITEM_FORCE_HATCHLING":0}})", false, 0, false},
        {R"({"NO":1,"MASTER_DRAGON":{"RACE":2,"LEVEL":5}})", false, 2, false},
        {R"({"NO":1,"MASTER_DRAGON":{"RACE":0}})", false, 0, true},
    };
    for (const Case& c : cases) {
        PropertyTree row;
        ASSERT_TRUE(row.Parse(c.row));
        const MessageWallEntry entry = MessageWallEntry::Read(row);
        EXPECT_EQ(entry.isSecret, c.secret) << c.row;
        EXPECT_EQ(entry.dragonRace, c.race) << c.row;
        EXPECT_EQ(entry.dragonIsHatchling, c.hatchling) << c.row;
        EXPECT_EQ(entry.accountNo, -1) << c.row;
        EXPECT_TRUE(entry.nickname.empty()) << c.row;
    }
    PropertyTree dated;
    ASSERT_TRUE(
        dated.Parse(R"({"TIMESTAMP":2000000000,"MASTER_DRAGON":{"RACE":1,"LEVEL":9,"COSTUME05":3}})"));
    const MessageWallEntry late = MessageWallEntry::Read(dated);
    // Seconds become milliseconds, and 2000000000 * 1000 does not fit in 32 bits even though the
    // seconds do.
    EXPECT_EQ(late.writeTime, int64_t{2000000000} * 1000) << "in 64 bits";
    // The costume keys count from 1 and the array from 0, so COSTUME05 lands at index 4.
    EXPECT_EQ(late.dragonCostume[4], 3);
    // Dates past 2038 need more than 32 bits of seconds.
    const std::pair<const char*, int64_t> dates[] = {
        {R"({"TIMESTAMP":2147483648})", int64_t{2147483648} * 1000},
        {R"({"TIMESTAMP":4102444800})", int64_t{4102444800} * 1000},
        {R"({"TIMESTAMP":-5})", -1000},
        {R"({})", -1000}};
    // 2147483648 is one more than a signed 32-bit number can hold. A negative timestamp and a
    // missing one both read as -1 second, which is -1000.
    for (const auto& [json, expected] : dates) {
        PropertyTree row;
        ASSERT_TRUE(row.Parse(json));
        EXPECT_EQ(MessageWallEntry::Read(row).writeTime, expected) << json;
    }
}

TEST(MessageWallEntryRead, APlatformProfileReplacesTheCachedOneWithANullIdKey) {
    PropertyTree row;
    ASSERT_TRUE(row.Parse(
        R"({"ACCOUNT_NO":4242,"TANDREL_INFO":{"MemberNo":9,"NickName":"Ann","ThirdPartyUserId":""}})"));
    // An older profile is put under the same account with every field different, so a field that
    // was not replaced would show.
    GameStateManager::Get().profiles[4242] = TandrelInfo{1, "Old", "old-key"};
    // Besides returning the entry, Read writes the profile into the shared game state; that side
    // effect is what the lines below check.
    const MessageWallEntry entry = MessageWallEntry::Read(row);
    EXPECT_EQ(entry.nickname, "Ann");
    const TandrelInfo& cached = GameStateManager::Get().profiles[4242];
    EXPECT_EQ(cached.memberNo, 9);
    EXPECT_EQ(cached.nickname, "Ann");
    EXPECT_EQ(cached.profileImageKey, "url://tandrel/game/gc/profimg/null_prof.jpg");
    // This test has no fixture to clean up after it, so it removes its profile itself.
    GameStateManager::Get().profiles.erase(4242);
}

}  // namespace message_wall_test
