// The quest screens as a player meets them on the sample town: a new quest of the strip tells its
// start through the NPC dialogue, one page per tap; the HUD's quest button opens the quest list,
// whose pages follow the open quests; its cash finish, tapped twice, pays once, and the quest's
// finish dialogue follows the reply; the town then holds what the server charged and delivered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {

std::string TalkText(const ScenarioDriver& game) {
    const UIElement* text = game.FindWidget("text");
    return text != nullptr ? text->GetText() : std::string("(no text)");
}

std::string TalkName(const ScenarioDriver& game) {
    const UIElement* name = game.FindWidget("npc_name");
    return name != nullptr ? name->GetText() : std::string("(no name)");
}

// The screen point at the middle of a shown widget of the top scene.
UIRect BoxOnScreen(const UIElement& widget) {
    const UIPoint at = widget.GetAbsolutePosition();
    return {at.x, at.y, widget.GetSize().width, widget.GetSize().height};
}

bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool CentreOf(const ScenarioDriver& game, const char* widget, int& x, int& y) {
    const UIElement* found = game.FindWidget(widget);
    if (found == nullptr) return false;
    const UIPoint corner = found->GetAbsolutePosition();
    const UISize size = found->GetSize();
    const FloatPoint centre =
        GetUICamera().WorldToScreen(IntPoint{corner.x + size.width / 2, corner.y + size.height / 2});
    x = static_cast<int>(centre.x);
    y = static_cast<int>(centre.y);
    return true;
}

int Sent(const TestServer& server, const std::string& action, ServerLogEntry* last = nullptr) {
    int count = 0;
    for (const ServerLogEntry& entry : server.Log()) {
        if (entry.Action() != action) continue;
        ++count;
        if (last != nullptr) *last = entry;
    }
    return count;
}

TEST(QuestScenario, ANewQuestOfTheStripTellsItsStartPageByPage) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = SceneMainField::Get();
    SetUserSettingIndexed("quest", 4002, "n");
    field.QuestStrip().BuildQuestScrollPanel();
    ASSERT_TRUE(game.StepFrames(5));
    ASSERT_TRUE(game.Tap("Slot_Quest_4002"));
    ASSERT_TRUE(game.WaitForScene(SceneNPCTalk::kSceneName));
    ASSERT_TRUE(game.StepFrames(30));  // the speaker has come in
    EXPECT_EQ(TalkName(game), "花匠");
    EXPECT_EQ(TalkText(game), "樱花很美");
    game.SaveShot("QuestScenario.StartPage1");

    ASSERT_TRUE(game.TapAt(480, 200));
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_EQ(TalkName(game), "村长");
    EXPECT_EQ(TalkText(game), "对吧");
    game.SaveShot("QuestScenario.StartPage2");

    // The last tap ends the start: the quest is told and its information is on show.
    ASSERT_TRUE(game.TapAt(480, 200));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "1");
    EXPECT_EQ(field.QuestInfo().OpenQuestId(), 4002);
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGQuestInfo));
    // The finish-now button shows one ruby mark: the price font draws its minus as the mark.
    const UIElement* finish = game.FindWidget("CashFinishPanel_QuestList");
    ASSERT_NE(finish, nullptr);
    const UIElement* price = SceneManager::FindChildByName(finish, "unlock_cost", true);
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->GetText().starts_with("-")) << price->GetText();
    const UIElement* icon = SceneManager::FindChildByName(finish, "icon_cash", true);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->IsRender()) << "a second ruby mark before the price";
    game.SaveShot("QuestScenario.StartTold");
}

// How many of the id a holdings table of the town counts.
template <typename Table>
int32_t HeldIn(const Table& table, int32_t id) {
    const auto found = table.find(id);
    return found == table.end() || !found->second ? 0 : found->second->count;
}

TEST(QuestScenario, TheHudOpensTheListWhoseCashFinishPaysOnceForTwoTaps) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t cashBefore = own.cash, goldBefore = own.gold;
    const int32_t bushesBefore = HeldIn(own.items, 1005), petalsBefore = HeldIn(own.collectionItems, 8001);
    const int32_t ballsBefore = HeldIn(own.dragonBalls, 7001);
    ASSERT_TRUE(game.StepFrames(10));
    ASSERT_TRUE(game.Tap("QuestPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneQuestList::kSceneName));
    SceneQuestList& list = SceneQuestList::Get();
    EXPECT_EQ(list.shownQuestId, 4001) << "the first open quest";
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(game.FindWidget("CashFinishPanel_QuestList"), nullptr) << "4001 is done: nothing to pay";
    game.SaveShot("QuestScenario.ListFirstQuest");

    // Quest 4002 was never told here, so paging stays in the list.
    RemoveUserSettingIndexed("quest", 4002);
    ASSERT_TRUE(game.Tap("NextPanel_QuestList"));
    ASSERT_TRUE(game.WaitUntil([&] {
        const UIElement* cost = game.FindWidget("unlock_cost");
        return cost != nullptr && cost->GetText() == "20";
    }));
    EXPECT_EQ(list.shownQuestId, 4002);
    EXPECT_EQ(game.FindWidget("progress_count")->GetText(), "0 / 1");
    // "击败史莱姆" shows the slime, drawn from the sample art.
    auto* enemy = dynamic_cast<UISpriteBox*>(game.FindWidget("Cond2_Image_QuestList"));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetSprite().GetLayers().GetSetName(), "monster_slime");
    EXPECT_EQ(enemy->GetSprite().GetCurrentMotion().name, "stand_00");
    EXPECT_GT(enemy->GetSprite().GetCurrentMotion().frameCount, 0);
    game.SaveShot("QuestScenario.ListSecondQuest");
    // The paging arrows stand clear of the field's quest strip beside the list and of the page's cards.
    const UIElement* strip = SceneManager::FindChildByName(SceneManager::Get().FindScene("MainField"),
                                                           "QuestScrollPanel_MainField", true);
    ASSERT_NE(strip, nullptr);
    for (const char* arrow : {"PrevPanel_QuestList", "NextPanel_QuestList"}) {
        const UIElement* button = game.FindWidget(arrow);
        ASSERT_NE(button, nullptr) << arrow;
        for (const UIElement* other : std::initializer_list<const UIElement*>{
                 strip, game.FindWidget("Cond1Panel_QuestList"), game.FindWidget("Cond2Panel_QuestList"),
                 game.FindWidget("Reward1Panel_QuestList"), game.FindWidget("Reward2Panel_QuestList")}) {
            if (other == nullptr) continue;
            EXPECT_FALSE(Overlap(BoxOnScreen(*button), BoxOnScreen(*other)))
                << arrow << " over " << other->GetName();
        }
    }

    // The reply takes a moment, so the second tap lands while the first is on its way.
    game.Server()->SetFault("mode=delay&delay_ms=400&path=quest/unlock");
    int x = 0, y = 0;
    ASSERT_TRUE(CentreOf(game, "CashFinishPanel_QuestList", x, y));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(game.WaitForScene(SceneNPCTalk::kSceneName));
    ServerLogEntry sent;
    EXPECT_EQ(Sent(*game.Server(), "quest/unlock", &sent), 1);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(sent.Field("j"))) << sent.Field("j");
    EXPECT_EQ(body.GetInt("n"), 4002);
    EXPECT_EQ(body.GetInt("t"), 1);
    EXPECT_EQ(body.GetInt("a"), 20);
    EXPECT_EQ(own.cash, cashBefore - 20) << "the price the list showed, once";

    // The finish dialogue of the paid quest, over the list.
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(TalkText(game), "谢谢");
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "unlock");
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(1), SceneQuestList::kSceneName);
    game.SaveShot("QuestScenario.FinishDialogue");

    // Its end takes the quest off the open quests and opens the reward popup for it.
    ASSERT_TRUE(game.TapAt(480, 200));
    ASSERT_TRUE(game.WaitForScene(SceneQuestReward::kName));
    EXPECT_FALSE(GameStateManager::Get().questProgress.contains(4002));
    EXPECT_EQ(SceneQuestReward::Get().questId, 4002);
    EXPECT_EQ(list.shownQuestId, -1);
    ASSERT_TRUE(game.StepFrames(30));
    game.SaveShot("QuestScenario.Reward");
    // The popup lists every reward of the quest's row, as the store is about to gain them.
    std::vector<std::string> listed;
    for (int32_t i = 0; i < RewardItemList::Get().Size(); ++i) {
        const RewardItem* item = RewardItemList::Get().Get(i);
        listed.push_back(std::to_string(item->kind) + "/" + std::to_string(item->id) + "/" +
                         std::to_string(item->count));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"11/-1/120", "5/0/1000", "5/1/2", "5/3/10", "1/1005/2",
                                                "4/8001/1", "3/7001/1"}));
    const std::unique_ptr<PropertyTree> storedBefore = StoredOwnTown(game);
    ASSERT_NE(storedBefore, nullptr);

    // Its OK asks for the reward once, tapped twice, and starts 4003, the quest that follows 4002
    // (told here already, so the start shows as a new mark).
    SetUserSettingIndexed("quest", 4003, "1");
    int x2 = 0, y2 = 0;
    ASSERT_TRUE(CentreOf(game, "OKButton_QuestReward", x2, y2));
    ASSERT_TRUE(game.TapAt(x2, y2));
    ASSERT_TRUE(game.TapAt(x2, y2));
    ASSERT_TRUE(game.WaitUntil([&] { return Sent(*game.Server(), "quest/reward") == 1; }));
    ServerLogEntry reward;
    ASSERT_EQ(Sent(*game.Server(), "quest/reward", &reward), 1);
    PropertyTree rewardBody;
    ASSERT_TRUE(rewardBody.Parse(reward.Field("j"))) << reward.Field("j");
    EXPECT_EQ(rewardBody.GetInt("n"), 4002);
    ASSERT_TRUE(
        game.WaitUntil([] { return SceneManager::Get().GetSceneNameFromTop(0) != SceneQuestReward::kName; }));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(GetUserSettingIndexed("quest", 4003), "n") << "the next quest started";
    EXPECT_EQ(Sent(*game.Server(), "quest/reward"), 1);
    EXPECT_EQ(Sent(*game.Server(), "quest/unlock"), 1);
    // What the quest's master row gives, delivered by the server once.
    EXPECT_EQ(own.gold, goldBefore + 1000);
    EXPECT_EQ(own.cash, cashBefore - 20 + 2);
    EXPECT_EQ(HeldIn(own.items, 1005), bushesBefore + 2);
    EXPECT_EQ(HeldIn(own.collectionItems, 8001), petalsBefore + 1);
    EXPECT_EQ(HeldIn(own.dragonBalls, 7001), ballsBefore + 1);
    // The store gained what the popup listed: XP, gold, rubies, hearts (slots 1, 2, 3, 5) and two bushes.
    const std::unique_ptr<PropertyTree> storedAfter = StoredOwnTown(game);
    ASSERT_NE(storedAfter, nullptr);
    const std::pair<int, int> gains[] = {{1, 120}, {2, 1000}, {3, 2}, {5, 10}};
    for (const auto& [slot, gained] : gains)
        EXPECT_EQ(storedAfter->GetInt("T", slot), storedBefore->GetInt("T", slot) + gained)
            << "slot " << slot;
    EXPECT_EQ(Held(*storedAfter, 1, 1005), Held(*storedBefore, 1, 1005) + 2);
    game.SaveShot("QuestScenario.RewardPaid");
}

// A refusal keeps the quest open and unpaid; an answer without data still plays the finish.
TEST(QuestScenario, ARefusedCashFinishKeepsTheQuestAndAnAnswerWithoutDataStillFinishesIt) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    RemoveUserSettingIndexed("quest", 4002);
    SceneQuestList::Get().shownQuestId = 4002;
    ASSERT_TRUE(game.Tap("QuestPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneQuestList::kSceneName));
    ASSERT_TRUE(game.StepFrames(10));

    game.Server()->QueueReply("quest", "unlock", R"({"S": -1})");
    ASSERT_TRUE(game.Tap("CashFinishPanel_QuestList"));
    ASSERT_TRUE(game.WaitUntil([&] { return Sent(*game.Server(), "quest/unlock") == 1; }));
    // The standard alert of a refusal, over the list: "Loading" has closed.
    ASSERT_TRUE(game.WaitForScene("CommonAlert"));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(1), SceneQuestList::kSceneName);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "");
    EXPECT_TRUE(GameStateManager::Get().questProgress.contains(4002));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50);
    game.SaveShot("QuestScenario.Refused");
    ASSERT_TRUE(game.StepFrames(10));
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneQuestList::kSceneName));

    game.Server()->QueueReply("quest", "unlock", R"({"S": 0})");
    ASSERT_TRUE(game.Tap("CashFinishPanel_QuestList"));
    ASSERT_TRUE(game.WaitForScene(SceneNPCTalk::kSceneName));
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "unlock");
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50) << "no status array came";
    EXPECT_EQ(Sent(*game.Server(), "quest/unlock"), 2);
}

// quest/reward as the reward popup sends it, answered by damaged variants (a refusal, no data, data
// without REWARD), by the server's own answer for the met quest 4001, and by its refusal of a
// second claim: only the server's answer adds the quest's building, once.
TEST(QuestScenario, QuestRewardRepliesPayOnlyWhatTheyCarry) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t buildingsBefore = HeldIn(own.items, 1004);
    const int32_t petalsBefore = HeldIn(own.collectionItems, 8001);
    const int32_t ballsBefore = HeldIn(own.dragonBalls, 7001);
    struct Variant {
        const char* label;
        const char* reply;  // nullptr: the server's own answer
        int32_t gold;
        int32_t buildingsAdded;
        bool refused;
    };
    const Variant variants[] = {
        {"refused", R"({"S": -2})", 5000, 0, true},
        {"no data", R"({"S": 0})", 5000, 0, false},
        {"no REWARD", R"({"S": 0, "D": {"T": [5, 120, 5200, 50, 20, 100, -1, 1, 0]}})", 5200, 0, false},
        {"the server's answer: 500 gold and a building", nullptr, 5500, 1, false},
        {"a second claim, refused by the server", nullptr, 5500, 1, true},
    };
    int sent = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.label);
        if (v.reply != nullptr) game.Server()->QueueReply("quest", "reward", v.reply);
        ASSERT_EQ(RequestQuestReward(4001), 1);
        ++sent;
        ASSERT_TRUE(game.WaitUntil([&] { return Sent(*game.Server(), "quest/reward") == sent; }));
        ASSERT_TRUE(game.StepFrames(20));
        EXPECT_EQ(own.gold, v.gold);
        EXPECT_EQ(HeldIn(own.items, 1004) - buildingsBefore, v.buildingsAdded);
        if (v.refused) {
            ASSERT_TRUE(game.WaitForScene("CommonAlert"));
            ASSERT_TRUE(game.Tap("btn_ok"));
            ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
        }
    }
    EXPECT_EQ(HeldIn(own.collectionItems, 8001), petalsBefore) << "quest 4001 gives no collection item";
    EXPECT_EQ(HeldIn(own.dragonBalls, 7001), ballsBefore) << "nor a ball";
}

}  // namespace
