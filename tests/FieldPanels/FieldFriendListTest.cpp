// The town field's friend list sub-panel: the order and marks of the friend units, the tabs' list
// requests, profile pictures reaching the panels and field objects, and a user switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/TextureManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/AccountReset.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TandrelInfo.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace {

// Milliseconds, 60 * 60 * 1000. The type is 64-bit, so products such as 48 * kHourMs and the time
// stamps built from them keep their full value.
constexpr int64_t kHourMs = 3600000;

// Shared fixture for the friend and visitor lists. The helpers put towns straight into the game
// state, so a test fills the state first and then has a list built from it. A unit built earlier
// is no proof of a later state change.
class FieldFriendListTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        // Picture files are looked up under this test's own temporary folder, so what one run
        // stores there is not found by another.
        ResourceFolders::Get().SetCaches(folders.Caches());
        // The manager keeps the keys asked for during the run; each test starts with none.
        ProfileImageManager::Get().Reset();
        // The fixture keeps a plain pointer to the player's town, which belongs to the state. The
        // base SetUp has to run before it, and the HUD is built only after the town exists.
        own = &AddOwnTown();
        own->arbeitPoints = 3;
        Field().Hud().BuildUI();
    }

    // The friend list is a part of the field that outlives a single test, so it drops its lists
    // here, before the base class takes down the rest of the scene.
    void TearDown() override {
        Field().FriendList().ForgetFriendLists();
        FieldSceneTest::TearDown();
    }

    // The visit argument is stored as the user setting "friend_<account>", which is where the
    // order and the new and best marks get their input. Left empty, no setting is written, and the
    // friend has no visit record from this helper.
    TownObject& AddFriend(int32_t account, int32_t level, const std::string& visit = {}) {
        TownObject& town = AddTown(account);
        town.isFriend = true;
        town.level = level;
        town.nickname = "friend" + std::to_string(account);
        if (!visit.empty()) SetUserSetting("friend_" + std::to_string(account), visit);
        return town;
    }

    // An NPC town carries the friend flag as well; its entry in npcTowns is what sets it apart.
    // Both are needed for it to be listed among the friends and still be treated as an NPC.
    TownObject& AddNpc(int32_t account, const std::string& nickname) {
        TownObject& town = AddTown(account);
        town.isFriend = true;
        town.nickname = nickname;
        State().npcTowns.insert(account);
        return town;
    }

    // Visitors live in their own list, apart from the towns that AddTown makes. The reference is
    // taken before the pointer is moved; it stays good when the vector grows, because only the
    // pointers move and not the towns.
    TownObject& AddVisitor(int32_t account, bool isFriend) {
        auto town = std::make_unique<TownObject>();
        town->accountNo = account;
        town->isFriend = isFriend;
        TownObject& kept = *town;
        State().visitorTowns.push_back(std::move(town));
        return kept;
    }

    // Friend units and visitor units share the same name pattern, so this finds either kind,
    // depending on the panel passed. A null panel gives null, which lets a test ask before a list
    // is built.
    UIElement* Unit(const UIScrollablePanel* panel, int32_t account) {
        return panel ? panel->GetChild("Slot_FriendList_" + std::to_string(account)) : nullptr;
    }

    // A missing unit, a missing child and a hidden child all give false. A false answer alone
    // therefore does not prove that the unit exists; where that matters, look the unit up first.
    static bool Shows(const UIElement* unit, const char* child) {
        const UIElement* widget = unit ? unit->GetChild(child) : nullptr;
        return widget != nullptr && widget->IsRender();
    }

    // Builds the stored form "<stamp>_<visits>": Visit(1000, 7) gives "1000_7". The stamp is the
    // time the friend was added, and the count is what ranks the friends who are no longer new.
    static std::string Visit(int64_t stampMs, int32_t visits) {
        return std::to_string(stampMs) + "_" + std::to_string(visits);
    }

    TempFolders folders;
    TownObject* own = nullptr;
};

TEST_F(FieldFriendListTest, FriendsComeInTheirOrderWithTheirMarksAndHelpMarks) {
    // Two days back is well outside the new-friend time, so friends 20 to 24 are ranked by visits
    // and level alone.
    const int64_t old = kNowMs - 48 * kHourMs;
    AddNpc(5, "敏特");
    AddNpc(9, "VORO");
    AddFriend(20, 4, Visit(old, 7));
    AddFriend(21, 3, Visit(old, 3));
    AddFriend(22, 8, Visit(old, 3));
    AddFriend(23, 5, Visit(old, 0));
    AddFriend(24, 1, Visit(old, 1));
    AddFriend(30, 2, Visit(kNowMs - 23 * kHourMs, 0));  // added yesterday: new
    AddFriend(31, 2, Visit(kNowMs - 1 * kHourMs, 0));   // added an hour ago: newest
    AddFriend(32, 9, Visit(kNowMs - 25 * kHourMs, 0));  // a day and more: no longer new
    AddTown(40).level = 99;                             // not a friend

    using Entry = FieldFriendList::FriendListEntry;
    // NPC towns lead, then new friends with the latest first, then the rest by visits and, on
    // equal visits, by level. So 20 (7 visits) precedes 22 and 21 (3 each, levels 8 and 3), then
    // 24 (1 visit), then 32 and 23 (none, levels 9 and 5). The 23 and 25 hour friends fix the
    // limit of "new" from both sides.
    const std::vector<std::pair<int32_t, FieldFriendList::FriendMark>> expected = {
        {9, FieldFriendList::kNoFriendMark},    {5, FieldFriendList::kNoFriendMark},
        {31, FieldFriendList::kNewFriendMark},  {30, FieldFriendList::kNewFriendMark},
        {20, FieldFriendList::kBestFriendMark}, {22, FieldFriendList::kBestFriendMark},
        {21, FieldFriendList::kBestFriendMark}, {24, FieldFriendList::kNoFriendMark},
        {32, FieldFriendList::kNoFriendMark},   {23, FieldFriendList::kNoFriendMark},
    };
    std::vector<std::pair<int32_t, FieldFriendList::FriendMark>> order;
    for (const Entry& entry : Field().FriendList().OrderFriendList())
        order.emplace_back(entry.account, entry.mark);
    EXPECT_EQ(order, expected);

    // Help marks: friends by their counts; NPC towns only while the player may help there.
    State().GetTown(20)->arbeitRemainCount = 1;
    // Friend 20 may still be helped once but has no object to help at, which gives the disabled
    // mark. Friend 22 has both counts above zero and gets the active one. VORO has both too, but
    // the player's flag of 0 hides either mark.
    State().GetTown(20)->arbeitRemainObjects = 0;
    State().GetTown(22)->arbeitRemainCount = 2;
    State().GetTown(22)->arbeitRemainObjects = 2;
    State().GetTown(9)->arbeitRemainCount = State().GetTown(9)->arbeitRemainObjects = 2;
    own->npcTownHelpFlag = 0;
    // Closing the popup is used here to have the list built and shown. The counts are set before
    // it, so the new units are made from them.
    Field().FriendList().CloseFriendPopup();

    const UIScrollablePanel* panel = Field().FriendList().Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsRender());
    const UIElement* voro = Unit(panel, 9);
    const UIElement* best = Unit(panel, 20);
    ASSERT_NE(voro, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(voro->GetPosition().x, 0);
    // Units stand side by side, one width apart, starting at 0. Account 20 is fifth in the
    // expected order, so its index is 4 and its x is four widths.
    EXPECT_EQ(best->GetPosition().x, static_cast<int32_t>(4 * best->GetWidth()));
    EXPECT_NE(panel->GetChild("FirstUnit_FriendList"), nullptr);
    EXPECT_EQ(Unit(panel, 40), nullptr);
    EXPECT_TRUE(Shows(best, "img_bestfriend"));
    EXPECT_FALSE(Shows(best, "img_newfriend"));
    EXPECT_TRUE(Shows(Unit(panel, 31), "img_newfriend"));
    EXPECT_FALSE(Shows(Unit(panel, 24), "img_bestfriend"));
    EXPECT_EQ(Unit(panel, 20)->GetChild("town_level")->GetText(), "Lv.4");
    EXPECT_TRUE(Shows(best, "arbeit_disable_image"));
    EXPECT_FALSE(Shows(best, "arbeit_image"));
    EXPECT_TRUE(Shows(Unit(panel, 22), "arbeit_image"));
    EXPECT_FALSE(Shows(voro, "arbeit_image") || Shows(voro, "arbeit_disable_image"));

    // Edit mode: remove marks on friends, the backing only on NPC towns; the buttons swap.
    Field().FriendList().SetFriendListEditMode(true);
    EXPECT_TRUE(Shows(best, "remove_icon"));
    EXPECT_TRUE(Shows(voro, "remove_back"));
    EXPECT_FALSE(Shows(voro, "remove_icon"));
    EXPECT_TRUE(Field().FriendList().FindFriendListWidget("ConfirmFriendEditButton_FriendList")->IsRender());
    EXPECT_FALSE(Field().FriendList().FindFriendListWidget("RemoveFriendButton_FriendList")->IsRender());
}

TEST_F(FieldFriendListTest, EachTabAsksForItsListOnceWhileItsReplyIsAwaited) {
    State().friendListLoaded = true;
    // The largest 32-bit value shows that the counter text prints the points as they are, without
    // capping them at the 30 shown beside them and without wrapping.
    own->arbeitPoints = 2147483647;
    // Requests may already be queued by the set-up, so the test compares with this starting size
    // and not with zero.
    const size_t before = NetworkUnit::Get().Queued().size();
    const UIElement* loading = Field().FriendList().FindFriendListWidget("loading_sprite");
    ASSERT_NE(loading, nullptr);
    Field().FriendList().SwitchFriendListTab(FieldFriendList::kVisitorsTab);
    EXPECT_TRUE(loading->IsRender());
    EXPECT_EQ(Field().FriendList().FindFriendListWidget("remain_count")->GetText(), "2147483647 / 30");
    Field().FriendList().SwitchFriendListTab(
        FieldFriendList::kVisitorsTab);  // the reply is still awaited: nothing more is asked
    const auto& queued = NetworkUnit::Get().Queued();
    ASSERT_EQ(queued.size(), before + 1);
    EXPECT_EQ(queued.back().messageId, ProtocolId::FriendVisitList);
    Field().FriendList().SwitchFriendListTab(FieldFriendList::kFriendsTab);  // the friends tab has its list
    EXPECT_FALSE(loading->IsRender());
    EXPECT_EQ(queued.size(), before + 1);

    // The visit list arrived: the tab shows the built panel and asks nothing more.
    State().visitorListLoaded = true;
    Field().VisitorList().BuildVisitorList(false);
    Field().FriendList().SwitchFriendListTab(FieldFriendList::kVisitorsTab);
    EXPECT_FALSE(Field().FriendList().FindFriendListWidget("loading_sprite")->IsRender());
    EXPECT_TRUE(Field().VisitorList().Panel()->IsRender());
    EXPECT_FALSE(Field().FriendList().Panel()->IsRender());
    EXPECT_EQ(NetworkUnit::Get().Queued().size(), before + 1);
}

TEST_F(FieldFriendListTest, AnAnnouncedPictureReachesEachPlaceThatShowsItsAccount) {
    AddFriend(20, 4);
    AddVisitor(21, false);
    // Object number 12 is the tag used by the last case below, which is how a picture for an
    // account in neither list finds its field object.
    FieldObjectData& record = AddRecord(*own, 12, 300);
    ShowField();
    // The picture is announced under its file name; the units show it at 64 x 64 (their
    // template's stand-in is smaller).
    const std::string picture = "prof_ok_prof.jpg";
    auto shows = [](const UIElement* holder) {
        const UIElement* image = holder ? holder->GetChild("profile_image") : nullptr;
        return image != nullptr && image->GetSize().width == 64 && image->GetSize().height == 64;
    };

    // One announcement and the places that should react to it. The tag is -1 when no field object
    // is meant. Each case sets exactly one flag, so the other three checks prove that the picture
    // went nowhere else.
    struct Case {
        int32_t account;
        int32_t tag;
        bool own, friendUnit, visitorUnit, fieldObject;
    };
    const Case cases[] = {{5001, -1, true, false, false, false},
                          {20, -1, false, true, false, false},
                          {21, -1, false, false, true, false},
                          {77, 12, false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Both lists are built again for each case, so that a picture set by the case before
        // cannot make a later check pass.
        Field().FriendList().CloseFriendPopup();
        Field().VisitorList().RebuildVisitorList();
        UIElement* ownPicture =
            Field().FriendList().FindFriendListWidget("Background_FriendList")->GetChild("profile_image");
        // The player's own picture works the other way round: its arrival is seen by this element
        // being hidden. It is made visible first, so that only this case's announcement can hide
        // it.
        ownPicture->SetRender(true);
        record.workerPicture.clear();
        record.workerPictureChanged = false;

        Field().OnImageLoaded(c.account, picture, c.tag);
        EXPECT_EQ(!ownPicture->IsRender(), c.own);
        EXPECT_EQ(shows(Unit(Field().FriendList().Panel(), 20)), c.friendUnit);
        EXPECT_EQ(shows(Unit(Field().VisitorList().Panel(), 21)), c.visitorUnit);
        EXPECT_EQ(record.workerPicture == picture && record.workerPictureChanged, c.fieldObject);
    }
}

// Helping at a friend's building while visiting: the help is recorded, paid at once, and the
// player's picture is asked for so the building can show it.
class FriendHelpTest : public FieldFriendListTest {
protected:
    static constexpr int32_t kHost = 20;
    static constexpr int32_t kWorkshop = 1002;
    static constexpr int32_t kObjectNo = 4;

    void SetUp() override {
        FieldFriendListTest::SetUp();
        // The heart reward for one help at this class of building. Starting from 100 hearts, one
        // paid help gives 100 + 20 = 120, the number the tests look for.
        Store().arbeits[kWorkshop] = ArbeitMasterRecord{.reward_from_heart = 20};
        host = &AddFriend(kHost, 4);
        host->arbeitRemainCount = host->arbeitRemainObjects = 2;
        record = &AddRecord(*host, kObjectNo, kWorkshop);
        State().visiting = true;
        State().visitedAccountNo = kHost;
        own->hearts = 100;
        // Replaces the network sender with a recorder. Each sending is kept as "<account> <list>",
        // and senderAnswer is handed back as its result: 1 for success, 0 for a failure that
        // leaves the helps waiting.
        Field().Batches().UseSenders({.arbeit = [this](int32_t account, const std::string& list, int32_t) {
            sent.push_back(std::to_string(account) + " " + list);
            return senderAnswer;
        }});
    }

    TownObject* host = nullptr;
    FieldObjectData* record = nullptr;
    std::vector<std::string> sent;
    int senderAnswer = 1;
};

TEST_F(FriendHelpTest, TheLastHelpSendsTheHelpsAtOnceAndTheListLosesItsHelpMarks) {
    // With a single point left, the tap uses up the last one, and that is what makes the batch go
    // out without waiting for more helps.
    own->arbeitPoints = 1;
    const std::string picture = MakeServerProfileImageKey("G:1234");
    TandrelManager::Get().profileImageUrl = picture;
    Field().FriendList().BuildFriendList(true);
    // The mark has to be there before the tap; otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(Shows(Unit(Field().FriendList().Panel(), kHost), "arbeit_image"));

    Field().Taps().OnFriendObjectTapped(kObjectNo);
    EXPECT_EQ(own->arbeitPoints, 0);
    EXPECT_EQ(record->arbeitAccount, own->accountNo);
    EXPECT_EQ(sent, (std::vector<std::string>{"20 4,0"})) << "no second left to wait for";
    EXPECT_EQ(own->hearts, 120);
    // The host's count goes from 2 to 1 and is not used up. The active mark disappears below
    // although this count is above zero, in step with the player's points reaching 0.
    EXPECT_EQ(host->arbeitRemainCount, 1);
    ASSERT_NE(Field().FriendList().Panel(), nullptr);
    EXPECT_TRUE(Field().FriendList().Panel()->IsRender()) << "the list is built again as it was shown";
    EXPECT_FALSE(Shows(Unit(Field().FriendList().Panel(), kHost), "arbeit_image"));
    EXPECT_EQ(ProfileImageManager::Get().accountUrls[own->accountNo], picture);
}

TEST_F(FriendHelpTest, AHelpThatCannotJoinTheBatchIsNotGivenAndPaysNothing) {
    // Helps of an earlier visit wait for a sending that keeps failing.
    own->arbeitPoints = 3;
    senderAnswer = 0;
    State().visitedAccountNo = 21;
    AddFriend(21, 2);
    // A batch belongs to one account, taken from the town being visited. This help makes it
    // account 21's, so a help for account 20 can join only after that batch has been sent.
    ASSERT_TRUE(Field().Batches().AddArbeit(9));
    State().visitedAccountNo = kHost;

    Field().Taps().OnFriendObjectTapped(kObjectNo);
    // The help has to be accepted by the batch before anything is spent or paid. After the
    // refusal, points, hearts, building and host count are as they were, and the waiting help for
    // account 21 is still held.
    EXPECT_EQ(own->arbeitPoints, 3);
    EXPECT_EQ(own->hearts, 100);
    EXPECT_EQ(record->arbeitAccount, -1) << "the building stays free";
    EXPECT_EQ(host->arbeitRemainCount, 2);
    EXPECT_EQ(Field().Batches().Helps().account, 21);
    EXPECT_EQ(Field().Batches().Helps().helps.size(), 1u);

    senderAnswer = 1;  // the earlier helps go out; this help can now be given
    Field().Taps().OnFriendObjectTapped(kObjectNo);
    // The repeated tap now goes through in full: 3 - 1 = 2 points, 100 + 20 = 120 hearts, and the
    // batch has changed hands to the current host.
    EXPECT_EQ(own->arbeitPoints, 2);
    EXPECT_EQ(own->hearts, 120);
    EXPECT_EQ(Field().Batches().Helps().account, kHost);
}

TEST_F(FieldFriendListTest, AProfileKeyWhosePlayerIdLeavesCachesTouchesNoFile) {
    ProfileImageManager& manager = ProfileImageManager::Get();
    // The ids cover both kinds of slash and a path that first goes down: "a/../../x" enters one
    // folder and climbs two, so it ends one level above the start. Each must give an empty file
    // name, and a request with such a key must leave no entry.
    for (const char* id : {"../x", "..\\x", "a/../../x"}) {
        SCOPED_TRACE(id);
        const std::string key = MakeServerProfileImageKey(id);
        EXPECT_EQ(ProfileImageManager::ImageFileName(key), "");
        manager.RequestProfileImage(88, key, -1);
        // Looked up with count, because the index operator would itself create the entry whose
        // absence is being checked.
        EXPECT_EQ(manager.accountUrls.count(88), 0u);
    }
    const std::string key = MakeServerProfileImageKey("G:1234");
    // The part before the colon is left out of the file name: "G:1234" becomes
    // "prof_1234_prof.jpg".
    EXPECT_EQ(ProfileImageManager::ImageFileName(key), "prof_1234_prof.jpg");
    manager.RequestProfileImage(88, key, -1);
    EXPECT_EQ(manager.accountUrls[88], key);
}

TEST_F(FieldFriendListTest, AUserSwitchLeavesNoFriendOrVisitorOfTheFirstAccount) {
    AddFriend(20, 4);
    AddNpc(9, "VORO");
    AddVisitor(21, true);
    Field().FriendList().CloseFriendPopup();
    Field().VisitorList().BuildVisitorList(true);
    // Shows that the visitor was really on screen before the switch, so the null results
    // afterwards mean something.
    ASSERT_NE(Unit(Field().VisitorList().Panel(), 21), nullptr);

    // Two things have to go: the built panels and the towns in the state. If only the panels were
    // dropped, the rebuild below would bring the first account's units back.
    ForgetAccountState();
    EXPECT_EQ(Field().FriendList().Panel(), nullptr);
    EXPECT_EQ(Field().VisitorList().Panel(), nullptr);
    EXPECT_EQ(Field().FriendList().FindFriendListWidget("ScrollPanel_FriendList"), nullptr);
    // The next player's lists, built from what the state still holds, show none of them.
    Field().FriendList().BuildFriendList(true);
    Field().VisitorList().BuildVisitorList(true);
    EXPECT_EQ(Unit(Field().FriendList().Panel(), 20), nullptr);
    EXPECT_EQ(Unit(Field().FriendList().Panel(), 9), nullptr);
    EXPECT_EQ(Unit(Field().VisitorList().Panel(), 21), nullptr);
    EXPECT_NE(Field().VisitorList().Panel()->GetChild("NoVisitorUnit_FriendList"), nullptr);
}

TEST_F(FieldFriendListTest, AFriendsBareMoneyTreeOpensTheListForTheTappedTree) {
    constexpr int32_t kHost = 20;
    constexpr int32_t kTreeClass = 7001;
    TownObject& host = AddFriend(kHost, 3);
    AddTaggedClass(kTreeClass, "/moneytree/");
    AddRecord(host, 8, kTreeClass);
    FieldObjectData& hung = AddRecord(host, 9, kTreeClass, {2, 2});
    State().visiting = true;
    State().visitedAccountNo = kHost;
    // A leftover number different from the first tapped tree. If the tap did not overwrite it, the
    // list would open for tree 9 and the check for 8 would fail.
    SceneMoneyTreeList::Get().treeObjectNo = 9;  // the tree of an earlier opening

    Field().Taps().OnFriendObjectTapped(8);
    EXPECT_EQ(SceneMoneyTreeList::Get().treeObjectNo, 8) << "the money goes to the tree tapped";

    // Account 55 is neither the player nor the host. The number must stay 8 from the first tap,
    // which shows that this tap did not reopen the list for tree 9.
    hung.moneyTreeAccount = 55;  // someone else's money hangs there: the tap does nothing
    Field().Taps().OnFriendObjectTapped(9);
    EXPECT_EQ(SceneMoneyTreeList::Get().treeObjectNo, 8);

    // The player's own money hangs there: the question says so and its button is labelled.
    hung.moneyTreeAccount = own->accountNo;
    // Other popups may already be waiting, so the test counts from here and then reads the last
    // one.
    const size_t before = SceneManager::Get().GetScenePopup()->PendingCount();
    Field().Taps().OnFriendObjectTapped(9);
    ASSERT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), before + 1);
    const PopupRequest& asked = SceneManager::Get().GetScenePopup()->Pending().back();
    EXPECT_EQ(asked.message, GetText("SceneMainField.0114"));
    // Comparing with GetText alone would also pass if both sides gave the same fallback for a
    // missing entry, so a word of the real text is checked too.
    EXPECT_NE(asked.message.find("摇钱树"), std::string::npos) << "the sample bundle holds the question";
    ASSERT_EQ(asked.buttons.size(), 2u);
    EXPECT_EQ(asked.buttons[0].text, GetText("SceneMainField.0115"));
    EXPECT_FALSE(asked.buttons[0].text.empty());
    EXPECT_EQ(asked.buttons[0].command, "ShowMoneyTreeList");
    EXPECT_EQ(asked.buttons[1].text, GetText("SceneManager.0001"));
    // The tree list is a single object shared by all tests, so its number is put back to -1 for
    // whichever test runs next.
    SceneMoneyTreeList::Get().treeObjectNo = -1;
}

}  // namespace

namespace {

// Once the game-service friends are loaded, the shown field asks for the portraits again; the own
// portrait now has the signed-in player's key.
TEST_F(FieldFriendListTest, LoadedGameServiceFriendsRefreshTheShownFieldsPortraits) {
    TandrelViewController::SetFriendsLoadedSteps(ScreenStepsAfterFriendsLoaded(TestAllFieldViews()));
    const std::string key = MakeProfileImageKey("G:77");
    // The hidden case has to come first: once ShowField has run, nothing in the loop hides the
    // field again.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Clears the keys recorded so far, so that an entry found after the notification can only
        // come from this round.
        ProfileImageManager::Get().Reset();
        if (shown) ShowField();
        TandrelViewController::afterLoadFriendsData({kNotifyFriendsDataLoaded, std::string("G:77"), {}});
        EXPECT_EQ(ProfileImageManager::Get().accountUrls.count(own->accountNo), shown ? 1u : 0u);
        if (shown) {
            EXPECT_EQ(ProfileImageManager::Get().accountUrls[own->accountNo], key);
        }
    }
    TandrelViewController::SetFriendsLoadedSteps({});
}

// The screens forget their friend lists before the platform friend list is read again, and the shown
// friend screen asks again only after it; the portraits come first, and only with an account.
TEST_F(FieldFriendListTest, LoadedGameServiceFriendsRunTheScreenStepsAroundTheFriendListReload) {
    std::vector<std::string> steps;
    // Each step writes its name and the number of platform friends at that moment. The count dates
    // the step: 2 means before the reload, 1 means after it.
    auto note = [&steps](const char* step) {
        return [&steps, step] {
            steps.push_back(std::string(step) + " " +
                            std::to_string(TandrelManager::Get().platformFriends.size()));
        };
    };
    TandrelViewController::SetFriendsLoadedSteps({note("portraits"), note("clear"), note("refresh")});
    // The platform holds one friend while the manager is given two in each round, so the reload
    // shows as a change from 2 to 1.
    TandrelPlatformIOS::sharedInstance().setFriendsData({{"G:5", 5}});
    const int32_t account = GameStateManager::Get().ownAccountNo;
    struct Case {
        int32_t account;
        std::vector<std::string> steps;
    };
    // With an account the portraits run first, still on the old list. With account 0 that step is
    // skipped, while the clear before the reload and the refresh after it still run.
    const Case cases[] = {{account, {"portraits 2", "clear 2", "refresh 1"}}, {0, {"clear 2", "refresh 1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        steps.clear();
        // The previous round's reload left one friend here, so the two old ones are put back
        // before each notification.
        TandrelManager::Get().platformFriends = {{"G:1", 1}, {"G:2", 2}};
        GameStateManager::Get().ownAccountNo = c.account;
        TandrelViewController::afterLoadFriendsData({kNotifyFriendsDataLoaded, std::string("G:77"), {}});
        EXPECT_EQ(steps, c.steps);
    }
    GameStateManager::Get().ownAccountNo = account;
    // The installed steps write into this test's local vector, so they are removed before it goes
    // out of scope. The account and both friend lists are shared state and are put back as well.
    TandrelViewController::SetFriendsLoadedSteps({});
    TandrelPlatformIOS::sharedInstance().setFriendsData({});
    TandrelManager::Get().platformFriends.clear();
}

}  // namespace
