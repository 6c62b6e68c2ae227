// A friend's town visited as a player does it: the friend list opened from the HUD, the friend's
// slot tapped, friend/visit sent with the visit's loading screen up, and the friend's town shown
// on the field once the visit's wait has passed, with its researching dragons away from home. From
// there a second friend's town, a town of its own, and two helps given in it: the help hearts, the
// friend list's help mark and the server's counts agree after each.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {

constexpr int32_t kScenarioFriend = 20013;   // the last friend of the fixture's list
constexpr int32_t kKai = 20012;              // 小凯, the friend before her, with a town of his own
constexpr int32_t kObserverMember = 777001;  // a player the server makes a town for, to look on

// What a town shows: its objects (class and cell) and its dragons' names.
std::tuple<std::set<std::tuple<int32_t, int32_t, int32_t>>, std::set<std::string>> Drawn(
    const TownObject& town) {
    std::set<std::tuple<int32_t, int32_t, int32_t>> objects;
    for (const auto& [number, object] : town.fieldObjects)
        objects.emplace(object->masterObjectId, object->posX, object->posY);
    std::set<std::string> dragons;
    for (const auto& [number, dragon] : town.dragons) dragons.insert(dragon->name);
    return {objects, dragons};
}

// The help hearts the visit's HUD shows lit.
int LitHelpHearts(ScenarioDriver& game) {
    int lit = 0;
    for (int k = 1; k <= 3; ++k) {
        const UIElement* token = game.FindWidget("HelpPanel" + std::to_string(k) + "_FriendField");
        const UIElement* enable = token != nullptr ? token->GetChild("enable") : nullptr;
        lit += enable != nullptr && enable->IsRender() ? 1 : 0;
    }
    return lit;
}

// The help mark the friend list shows on the friend's card: "arbeit_image" (objects left to help),
// "arbeit_disable_image" (helps left, no object) or "" (none).
std::string ListHelpMark(const SceneMainField& field, int32_t account) {
    const UIElement* unit =
        field.FriendList().Panel()
            ? field.FriendList().Panel()->GetChild("Slot_FriendList_" + std::to_string(account))
            : nullptr;
    if (unit == nullptr) return "no card";
    for (const char* mark : {"arbeit_image", "arbeit_disable_image"}) {
        const UIElement* shown = unit->GetChild(mark);
        if (shown != nullptr && shown->IsRender()) return mark;
    }
    return "";
}

// What the server keeps: the helps the friend's town may still receive and its objects that may
// still be helped (as any visit shows them), and the player's own help points.
struct KeptHelps {
    int helps, objects, points;
    bool operator==(const KeptHelps&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const KeptHelps& kept) {
        return out << kept.helps << " helps at " << kept.objects << " objects left, " << kept.points
                   << " points";
    }
};
KeptHelps Kept(ScenarioDriver& game, int32_t host) {
    const std::unique_ptr<PropertyTree> own = StoredOwnTown(game);
    // Any player's visit shows the town's counts; this one's is no friend of the player.
    StoreSession observer{*game.Server()};
    if (own == nullptr || LogIn(observer, kObserverMember) == nullptr) return {-1, -1, -1};
    const std::unique_ptr<PropertyTree> visit =
        observer.Send("friend", "visit", R"({"a":)" + std::to_string(host) + "}");
    const PropertyTree* town = visit != nullptr ? visit->GetObject("D") : nullptr;
    if (town == nullptr) return {-1, -1, -1};
    return {town->GetInt("ARBEIT_REMAIN_COUNT"), town->GetInt("ARBEIT_REMAIN_FOBJECT"),
            own->GetInt("ARBEIT_POINT")};
}

// Drags the friend list's strip until the card lies whole on the screen.
bool BringCardOnScreen(ScenarioDriver& game, SceneMainField& field, const std::string& slot) {
    const auto cardShown = [&] {
        const UIElement* card = field.FriendList().Panel()->GetChild(slot);
        const int x = card->GetAbsolutePosition().x;
        return x >= 0 && x + card->GetSize().width <= 960;
    };
    for (int drag = 0; drag < 8 && !cardShown(); ++drag) {
        const int x = field.FriendList().Panel()->GetChild(slot)->GetAbsolutePosition().x;
        if (!(x < 0 ? game.Drag(200, 560, 500, 560) : game.Drag(700, 560, 400, 560)) || !game.StepFrames(40))
            return false;
    }
    return cardShown();
}

// From the start to the town field ready for touches, and the HUD's friend list opened by its
// button until it lists the friend's card (the friend list's reply first: the login's list already
// names them); the field, or null when it could not be reached.
SceneMainField* OpenTheFriendListAt(ScenarioDriver& game, const std::string& slot) {
    GameStateManager& state = GameStateManager::Get();
    if (!game.Started() || !ReachFieldReadyForTouches(game)) return nullptr;
    SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return nullptr;
    state.friendListLoaded = false;
    const bool listed = game.Tap("FriendPanel_MainField") && game.WaitUntil([&] {
        return state.friendListLoaded && field->FriendList().Panel() != nullptr &&
               field->FriendList().Panel()->GetChild(slot) != nullptr;
    });
    return listed ? field : nullptr;
}

int ResearchKeepers(const TownObject& town) {
    int count = 0;
    for (const auto& [number, object] : town.fieldObjects)
        count += object->masterObjectId == FieldObjectData::kResearchKeeperObjectId ? 1 : 0;
    return count;
}

TEST(FriendVisitScenario, AFriendsSlotShowsTheFriendsTownAfterTheVisitWait) {
    ScenarioDriver game;
    GameStateManager& state = GameStateManager::Get();
    const std::string slot = "Slot_FriendList_" + std::to_string(kScenarioFriend);
    SceneMainField* field = OpenTheFriendListAt(game, slot);
    ASSERT_NE(field, nullptr);
    // The last friend sits at the far end of the strip.
    ASSERT_TRUE(game.Drag(700, 560, 100, 560));
    ASSERT_TRUE(game.Drag(700, 560, 100, 560));
    ASSERT_TRUE(game.StepFrames(40));

    ASSERT_TRUE(game.Tap(slot));
    ASSERT_TRUE(game.WaitUntil([&] { return state.visiting; }));
    EXPECT_EQ(Actions(game.Server()->Log()).back(), "friend/visit");
    EXPECT_EQ(game.Server()->Log().back().Field("j"), R"({"a":20013})");
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading")) << "the field waits behind the visit screen";

    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown("Loading"); }));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(10));
    const TownObject* shown = state.GetCurrentTown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->accountNo, kScenarioFriend);
    EXPECT_EQ(shown->nickname, "露米");
    EXPECT_TRUE(field->IsFriendFieldMode());
    EXPECT_EQ(ResearchKeepers(*shown), 2);
    EXPECT_EQ(ResearchTrailTable::Get().GetDragonCount(104, 1), 2);
    game.SaveShot();
    const auto lumis = Drawn(*shown);

    // 小凯's town, from hers: the friend list of the visit's HUD, his card. The field takes touches
    // half a second after it opened.
    ASSERT_TRUE(game.StepFrames(30));
    ASSERT_TRUE(game.Tap("FriendButton_FriendField"));
    const std::string kaiSlot = "Slot_FriendList_" + std::to_string(kKai);
    ASSERT_TRUE(game.WaitUntil([&] {
        return field->Hud().IsSubPanelShown(EUGFriendList) && field->FriendList().Panel() != nullptr &&
               field->FriendList().Panel()->GetChild(kaiSlot) != nullptr;
    }));
    // The strip dragged along until his card lies on the screen.
    ASSERT_TRUE(BringCardOnScreen(game, *field, kaiSlot));
    const int lists = CountRequests(game, "friend/list");
    ASSERT_TRUE(game.Tap(kaiSlot));
    ASSERT_TRUE(game.WaitUntil([&] {
        const TownObject* town = state.GetCurrentTown();
        return town != nullptr && town->accountNo == kKai && !SceneManager::Get().IsSceneShown("Loading");
    })) << testing::PrintToString(Actions(game.Server()->Log()));
    // The field shown again asks for the friend list, whose rows carry the helps too.
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "friend/list") > lists; }))
        << testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(40));
    const TownObject& kai = *state.GetCurrentTown();
    EXPECT_EQ(kai.nickname, "小凯");
    EXPECT_NE(std::get<0>(Drawn(kai)), std::get<0>(lumis)) << "his buildings stand where hers do";
    EXPECT_NE(std::get<1>(Drawn(kai)), std::get<1>(lumis)) << "his dragons are hers";
    game.SaveShot("FriendVisitScenario.SecondFriendsTown");

    // A fresh town takes three helps at two of its objects; the player holds more points than that.
    const int points = state.GetMyTown()->arbeitPoints;
    ASSERT_GE(points, 3);
    EXPECT_EQ(Kept(game, kKai), (KeptHelps{3, 2, points}));
    EXPECT_EQ(LitHelpHearts(game), 3);
    std::vector<int32_t> helpable;
    for (const auto& [number, object] : kai.fieldObjects) {
        if (object->CanArbeit()) helpable.push_back(number);
    }
    ASSERT_GE(helpable.size(), 2U);
    const struct {
        KeptHelps kept;
        int hearts;
        const char* mark;
    } afterEach[] = {{{2, 1, points - 1}, 2, "arbeit_image"},
                     {{1, 0, points - 2}, 1, "arbeit_disable_image"}};
    for (size_t help = 0; help < 2; ++help) {
        SCOPED_TRACE("help " + std::to_string(help + 1));
        const RanchOnTileObjectInstance* object = field->Objects().FindObjectByRecordNo(helpable[help]);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->mainImage, nullptr);
        const UIPoint spot = object->mainImage->GetPosition();
        GetFieldCamera().SetPosition({spot.x, spot.y}, true);
        ASSERT_TRUE(game.StepFrames(2));
        ASSERT_TRUE(TapFieldRecord(game, helpable[help]));
        ASSERT_TRUE(game.WaitUntil([&] {
            return CountRequests(game, "friend/arbeit_batch") == static_cast<int>(help) + 1 && Idle() &&
                   field->Batches().Helps().opened == -1;
        }));
        ASSERT_TRUE(game.StepFrames(10));
        EXPECT_EQ(Kept(game, kKai), afterEach[help].kept);
        EXPECT_EQ(state.GetMyTown()->arbeitPoints, afterEach[help].kept.points);
        EXPECT_EQ(kai.arbeitRemainCount, afterEach[help].kept.helps);
        EXPECT_EQ(LitHelpHearts(game), afterEach[help].hearts);
        EXPECT_EQ(ListHelpMark(*field, kKai), afterEach[help].mark);
        game.SaveShot("FriendVisitScenario.Help" + std::to_string(help + 1));
    }
}

// 花音's town has a gold mine and a money tree. A tap on the tree opens the tree's list, as a
// friend's money tree always does, so the tree offers no help: no help balloon over it, and the
// server counts only the mine among the objects left to help. Once the mine is helped, the friend
// list's mark says nothing is left to help, as the server then counts it.
TEST(FriendVisitScenario, AFriendsMoneyTreeOffersNoHelpAndTheListMarkGoesOutWithTheMinesHelp) {
    constexpr int32_t kHana = 20009;
    ScenarioDriver game;
    GameStateManager& state = GameStateManager::Get();
    const std::string slot = "Slot_FriendList_" + std::to_string(kHana);
    SceneMainField* field = OpenTheFriendListAt(game, slot);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(game.StepFrames(40));
    ASSERT_TRUE(BringCardOnScreen(game, *field, slot));
    ASSERT_TRUE(game.Tap(slot));
    ASSERT_TRUE(game.WaitUntil([&] {
        const TownObject* town = state.GetCurrentTown();
        return state.visiting && town != nullptr && town->accountNo == kHana &&
               !SceneManager::Get().IsSceneShown("Loading");
    }));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(40));
    const TownObject& hana = *state.GetCurrentTown();
    EXPECT_EQ(hana.nickname, "花音");
    int32_t tree = 0, mine = 0;
    for (const auto& [number, object] : hana.fieldObjects) {
        if (object->masterObjectId == 1009) tree = number;
        if (object->masterObjectId == 1002) mine = number;
    }
    ASSERT_GT(tree, 0);
    ASSERT_GT(mine, 0);
    const RanchOnTileObjectInstance* treeShown = field->Objects().FindObjectByRecordNo(tree);
    const RanchOnTileObjectInstance* mineShown = field->Objects().FindObjectByRecordNo(mine);
    ASSERT_NE(treeShown, nullptr);
    ASSERT_NE(mineShown, nullptr);
    EXPECT_FALSE(treeShown->HasChildElement("ArbeitBalloon")) << "the tree offers no help";
    EXPECT_TRUE(mineShown->HasChildElement("ArbeitBalloon")) << "the mine does";
    const int points = state.GetMyTown()->arbeitPoints;
    EXPECT_EQ(Kept(game, kHana), (KeptHelps{3, 1, points})) << "one object to help: the mine";
    EXPECT_EQ(ListHelpMark(*field, kHana), "arbeit_image");
    game.SaveShot("FriendVisitScenario.HanasTown");

    // The tree's tap opens its list and sends no help.
    GetFieldCamera().SetPosition(
        {treeShown->mainImage->GetPosition().x, treeShown->mainImage->GetPosition().y}, true);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(TapFieldRecord(game, tree));
    ASSERT_TRUE(game.WaitForScene("MoneyTreeList"));
    ASSERT_TRUE(game.StepFrames(90));
    EXPECT_EQ(CountRequests(game, "friend/arbeit_batch"), 0);
    EXPECT_EQ(Kept(game, kHana), (KeptHelps{3, 1, points}));
    ASSERT_TRUE(game.Tap("ExitButton_MoneyTreeList"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(40));

    // The mine's help: nothing is left to help, and the list's mark says so.
    GetFieldCamera().SetPosition(
        {mineShown->mainImage->GetPosition().x, mineShown->mainImage->GetPosition().y}, true);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(TapFieldRecord(game, mine));
    ASSERT_TRUE(game.WaitUntil([&] {
        return CountRequests(game, "friend/arbeit_batch") == 1 && Idle() &&
               field->Batches().Helps().opened == -1;
    }));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(Kept(game, kHana), (KeptHelps{2, 0, points - 1}));
    EXPECT_EQ(hana.arbeitRemainObjects, 0);
    EXPECT_EQ(ListHelpMark(*field, kHana), "arbeit_disable_image");
    game.SaveShot("FriendVisitScenario.HanasMineHelped");
}

}  // namespace
