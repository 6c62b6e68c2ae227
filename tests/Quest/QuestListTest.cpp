// The quest list over the sample bundle: what a page shows (conditions, progress, price), the cash
// finish it sends for its own quest, paging between open quests and into their dialogue, and the
// developer reset that stays hidden and silent without the developer switch.
#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkUnit.h"
#include "Quest/QuestTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

// One expected page for quest 7001. An empty type2 makes it a quest with a single condition,
// though progress still holds two numbers; the second then belongs to no card.
struct PriceCase {
    const char* label;
    std::string type2;
    std::vector<int32_t> progress;
    const char* price;  // nullptr: the cash panel is hidden
    bool tick1;
    bool tick2;
    const char* count1;
};

// Walks one quest, needing 5 and 3 and priced at 7, through its stages of completion. Meeting one
// of two conditions lowers the expected price from 7 to 3, while partial progress such as {1, 2}
// leaves it at 7.
TEST_F(QuestSceneTest, PageShowsConditionsProgressAndTheCashPrice) {
    const PriceCase cases[] = {
        {"two conditions, one met", "Harvest", {5, 0}, "3", true, false, "5 / 5"},
        {"two conditions, none met", "Harvest", {1, 2}, "7", false, false, "1 / 5"},
        {"one condition, unmet", "", {4, 0}, "7", false, false, "4 / 5"},
        {"one condition, met above the count", "", {6, 0}, nullptr, true, false, "6 / 5"},
        {"two conditions, both met", "Harvest", {5, 3}, nullptr, true, true, "5 / 5"},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.label);
        AddQuest(7001, c.type2, "5", "3", 7);
        // The whole progress table is replaced rather than added to, so a case starts with exactly
        // one open quest whatever the previous case left behind.
        State().questProgress = {{7001, c.progress}};
        // The same list object serves all the cases, so it is reset before it opens again;
        // otherwise widgets built for the previous case could be what the checks below read.
        list->Reset();
        Open(SceneQuestList::kSceneName);
        ASSERT_EQ(Top(), SceneQuestList::kSceneName);
        EXPECT_EQ(Widget(*list, "Background_QuestList", "quest_title")->GetText(), "任务7001");
        EXPECT_EQ(Widget(*list, "Cond1Panel_QuestList", "cond_title")->GetText(), "1. 条件一");
        // The count is shown as it stands, not capped at the goal: progress 6 of 5 reads "6 / 5"
        // and still earns the tick.
        EXPECT_EQ(Widget(*list, "Cond1Panel_QuestList", "progress_count")->GetText(), c.count1);
        EXPECT_EQ(Widget(*list, "Cond1Panel_QuestList", "cond_complete")->IsRender(), c.tick1);
        EXPECT_EQ(Widget(*list, "Cond2Panel_QuestList")->IsRender(), !c.type2.empty());
        if (!c.type2.empty()) {
            EXPECT_EQ(Widget(*list, "Cond2Panel_QuestList", "cond_title")->GetText(), "2. 条件二");
            EXPECT_EQ(Widget(*list, "Cond2Panel_QuestList", "cond_complete")->IsRender(), c.tick2);
        }
        // Once no condition is left unmet there is nothing to pay for, so the panel must be
        // hidden, not show a price of zero. With {5, 0} and two conditions it is still there.
        EXPECT_EQ(Widget(*list, "CashFinishPanel_QuestList")->IsRender(), c.price != nullptr);
        if (c.price != nullptr) {
            EXPECT_EQ(Widget(*list, "CashFinishPanel_QuestList", "unlock_cost")->GetText(), c.price);
        }
        // The information group's own buttons are not on the page.
        EXPECT_EQ(Widget(*list, "CompleteButton_QuestList"), nullptr);
        EXPECT_EQ(Widget(*list, "OKButton_QuestList"), nullptr);
        // Closing is only a request until ProcessCommands carries it out. Both calls are needed
        // before the next case can open the list from the base scene again.
        SceneManager::Get().CloseScene(SceneQuestList::kSceneName);
        SceneManager::Get().ProcessCommands();
    }
}

// Each condition card carries its picture on its left half, as the field's quest panel shows it,
// and a page built again replaces the picture rather than stacking a second one.
TEST_F(QuestSceneTest, ConditionCardsShowTheirPictures) {
    // AddQuest hands back a reference to the stored row, so fields it takes no argument for are
    // filled in here. This has to happen before Open, since the page is built from the row.
    QuestMasterRecord& quest = AddQuest(7001, "Talk", "5", "3", 7);
    quest.condition_image[0] = "2_quest\\tick.png";
    quest.condition_image[1] = "2_quest\\tick.png";
    State().questProgress = {{7001, {1, 0}}};
    // The second pass opens the list again for the same quest. A build that adds its picture
    // without removing the old one would pass the first time and fail here.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        list->Reset();
        Open(SceneQuestList::kSceneName);
        ASSERT_EQ(Top(), SceneQuestList::kSceneName);
        const char* pictures[] = {"Cond1_Image_QuestList", "Cond2_Image_QuestList"};
        const char* cards[] = {"Cond1Panel_QuestList", "Cond2Panel_QuestList"};
        for (int i = 0; i < 2; ++i) {
            const UIElement* card = Widget(*list, cards[i]);
            ASSERT_NE(card, nullptr);
            const UIElement* picture = card->GetChild(pictures[i]);
            ASSERT_NE(picture, nullptr) << cards[i];
            // The cast pins the widget's type: a picture condition uses an image panel, while a
            // defeat condition puts a sprite box under the same kind of name.
            const auto* image = dynamic_cast<const UIPanelImage*>(picture);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetImageName(), "2_quest\\tick.png");
            EXPECT_LT(picture->GetPosition().x, Widget(*list, cards[i], "cond_title")->GetPosition().x)
                << "the picture stands left of the texts";
            // GetChild gives back a single element and cannot reveal a duplicate, so all the
            // card's children are listed and those bearing the picture's name are counted.
            std::vector<UIElement*> children;
            card->GetChildren(children);
            int count = 0;
            for (const UIElement* child : children) count += child->GetName() == pictures[i] ? 1 : 0;
            EXPECT_EQ(count, 1);
        }
        SceneManager::Get().CloseScene(SceneQuestList::kSceneName);
        SceneManager::Get().ProcessCommands();
    }
}

// A "defeat" condition shows the enemy it names, standing as on the enemy list; an enemy the
// bundle does not know leaves the card without a picture rather than with a stranger's.
TEST_F(QuestSceneTest, ADefeatConditionShowsItsEnemy) {
    // The enemy id is text, as in the quest row's parameter. The scale and offset are what the
    // figure must take over for that enemy; for the unknown enemy they are not compared.
    struct Case {
        const char* enemy;
        const char* set;  // nullptr: no figure
        float scale;
        UIPoint offset;
    };
    const Case cases[] = {
        {"6001", "monster_slime", 1.0f, {0, 0}},
        {"6002", "monster_goblin", 1.2f, {0, -10}},  // a larger enemy drawn higher
        {"6003", "eastern_dragon", 1.0f, {-15, 0}},  // a grown eastern dragon, drawn to the left
        {"9999", nullptr, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        QuestMasterRecord& quest = AddQuest(7001, "MissionWinEnemy", "5", "2", 7);
        // Index 1 is the second condition, the one given the type "MissionWinEnemy" above, which
        // is why the checks look at the Cond2 widgets. The id must be set before the list opens.
        quest.condition_param2[1] = c.enemy;
        State().questProgress = {{7001, {1, 0}}};
        list->Reset();
        Open(SceneQuestList::kSceneName);
        ASSERT_EQ(Top(), SceneQuestList::kSceneName);
        const UIElement* card = Widget(*list, "Cond2Panel_QuestList");
        ASSERT_NE(card, nullptr);
        auto* figure = dynamic_cast<UISpriteBox*>(card->GetChild("Cond2_Image_QuestList"));
        if (c.set == nullptr) {
            // The child itself is looked up again instead of testing figure: the cast also gives
            // null for a widget of another type, so a null figure would not prove that the card is
            // empty.
            EXPECT_EQ(card->GetChild("Cond2_Image_QuestList"), nullptr);
        } else {
            ASSERT_NE(figure, nullptr) << "the enemy stands on the card";
            const Sprite& sprite = figure->GetSprite();
            EXPECT_EQ(sprite.GetLayers().GetSetName(), c.set);
            EXPECT_FLOAT_EQ(figure->spriteScale, c.scale);
            EXPECT_EQ(figure->spriteOffset, c.offset);
            EXPECT_LT(figure->GetPosition().x,
                      Widget(*list, "Cond2Panel_QuestList", "cond_title")->GetPosition().x)
                << "the figure stands left of the texts";
            // The figure's y position is taken as the height of its feet, so it may equal the
            // card's height, the bottom edge, but not exceed it.
            EXPECT_LE(figure->GetPosition().y, card->GetSize().height) << "its feet on the card";
        }
        SceneManager::Get().CloseScene(SceneQuestList::kSceneName);
        SceneManager::Get().ProcessCommands();
    }
}

// The right half tells what the quest is about and what it pays: a slot for every reward the quest
// pays, each inside the reward area and clear of the others; a row's single reward stands between
// the row's two places.
TEST_F(QuestSceneTest, PageShowsTheDescriptionAndEveryReward) {
    // A kind of reward that is zero or empty takes no slot, so the amounts close up: "gold only"
    // expects 300 in slot 1. In "every kind" the four ids 1005, 1005, 8001 and 7001 expect three
    // item slots, so the repeated 1005 does not get a second one.
    struct Case {
        const char* label;
        int32_t xp, gold, cash, heart, energy;
        const char* objects;
        const char* collection;
        int32_t ball;
        std::vector<std::string> amounts;  // the shown amount of each slot; "" for an item
    };
    const Case cases[] = {
        {"gold only", 0, 300, 0, 0, 0, "", "", 0, {"300"}},
        {"gold and rubies", 0, 300, 4, 0, 0, "", "", 0, {"300", "4"}},
        {"three: the third under the first two", 0, 300, 4, 10, 0, "", "", 0, {"300", "4", "10"}},
        {"every kind",
         120,
         1000,
         2,
         10,
         5,
         "1005,1005",
         "8001",
         7001,
         {"120", "1000", "2", "10", "5", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QuestMasterRecord& quest = AddQuest(7001, "", "5", "", 7);
        quest.quest_desc = "帮镇长收获金矿";
        quest.reward_town_xp = c.xp;
        quest.reward_gold = c.gold;
        quest.reward_cash = c.cash;
        quest.reward_heart = c.heart;
        quest.reward_energy = c.energy;
        quest.reward_fobject_id_list = c.objects;
        quest.reward_collection_item_id_list = c.collection;
        quest.reward_dragon_ball_id = c.ball;
        State().questProgress = {{7001, {1, 0}}};
        list->Reset();
        Open(SceneQuestList::kSceneName);
        EXPECT_EQ(Widget(*list, "Background_QuestList", "quest_desc")->GetText(), "帮镇长收获金矿");
        const UIElement* area = Widget(*list, "Background_QuestList", "reward_back_image");
        ASSERT_NE(area, nullptr);
        // The slots and the reward area are different widgets with their own origins, so they are
        // compared by absolute position.
        const UIPoint areaAt = area->GetAbsolutePosition();
        // Collects the boxes of the slots already checked. Each new slot is compared with those
        // before it, which covers every pair once.
        std::vector<std::pair<UIPoint, UISize>> boxes;
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            // Slot names count from 1 while the amounts count from 0: amounts[0] belongs to
            // "Reward1Panel_QuestList".
            const std::string slot = "Reward" + std::to_string(i + 1) + "Panel_QuestList";
            SCOPED_TRACE(slot);
            const UIElement* panel = Widget(*list, slot.c_str());
            const UIElement* box = Widget(*list, slot.c_str(), "pnl_item");
            ASSERT_TRUE(panel != nullptr && box != nullptr);
            EXPECT_TRUE(panel->IsRender());
            const UIPoint at = box->GetAbsolutePosition();
            const UISize size = box->GetSize();
            EXPECT_GE(at.x, areaAt.x);
            EXPECT_GE(at.y, areaAt.y);
            EXPECT_LE(at.x + size.width, areaAt.x + area->GetSize().width);
            EXPECT_LE(at.y + size.height, areaAt.y + area->GetSize().height);
            for (const auto& [otherAt, otherSize] : boxes) {
                // Two boxes are clear of each other when one lies wholly to a side of, above or
                // below the other. Shared edges count as clear: a box at x 0 with width 50 and one
                // at x 50 do not overlap.
                const bool apart = at.x >= otherAt.x + otherSize.width || otherAt.x >= at.x + size.width ||
                                   at.y >= otherAt.y + otherSize.height || otherAt.y >= at.y + size.height;
                EXPECT_TRUE(apart);
            }
            boxes.emplace_back(at, size);
            const UIElement* amount = Widget(*list, slot.c_str(), "txt_currency");
            if (!c.amounts[i].empty()) {
                ASSERT_NE(amount, nullptr);
                EXPECT_TRUE(amount->IsRender());
                EXPECT_EQ(amount->GetText(), c.amounts[i]);
            } else {
                // An item slot may either lack the amount text or hide it; both look the same to
                // the player, so both pass.
                EXPECT_TRUE(amount == nullptr || !amount->IsRender());
            }
        }
        // No slot past the rewards is shown.
        const std::string past = "Reward" + std::to_string(c.amounts.size() + 1) + "Panel_QuestList";
        // With three amounts this asks for slot 4. It catches a surplus slot, including one left
        // visible from an earlier case that showed more rewards.
        const UIElement* spare = Widget(*list, past.c_str());
        EXPECT_TRUE(spare == nullptr || !spare->IsRender());
        // The third reward, alone in the second row, stands between the two above it.
        if (c.amounts.size() == 3) {
            const int32_t x1 = Widget(*list, "Reward1Panel_QuestList")->GetPosition().x;
            const int32_t x2 = Widget(*list, "Reward2Panel_QuestList")->GetPosition().x;
            // Whole-number division: places at 100 and 201 would put the third at 150. The page's
            // own sum has to round the same way for this to hold.
            EXPECT_EQ(Widget(*list, "Reward3Panel_QuestList")->GetPosition().x, (x1 + x2) / 2);
        }
        SceneManager::Get().CloseScene(SceneQuestList::kSceneName);
        SceneManager::Get().ProcessCommands();
    }
}

// No quest is in progress here, so there is nothing to show. The list asks for its own closing
// while it opens, and the extra ProcessCommands carries that out; shownQuestId stays at -1,
// meaning no quest.
TEST_F(QuestSceneTest, AnEmptyTableClosesTheListAtOnce) {
    Open(SceneQuestList::kSceneName);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), kBase);
    EXPECT_EQ(list->shownQuestId, -1);
}

// Two quests are open so that paying for the wrong one would show. The list picks 7001 by itself,
// as no shown quest is set beforehand.
TEST_F(QuestSceneTest, CashFinishSendsItsOwnQuestOnceAndKeepsTheFieldOnIt) {
    AddQuest(7001, "Harvest", "5", "3", 7);
    AddQuest(7002, "Harvest", "5", "3", 7);
    State().questProgress = {{7001, {5, 0}}, {7002, {0, 0}}};
    // The field's information group was last opened for another quest.
    SceneMainField::Get().QuestInfo().SetOpenQuestId(7002);
    Open(SceneQuestList::kSceneName);
    ASSERT_EQ(list->shownQuestId, 7001);
    EXPECT_EQ(Click(*list, "CashFinishPanel_QuestList"), 1);
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    const QueuedPacket& sent = NetworkUnit::Get().Queued().front();
    EXPECT_EQ(sent.messageId, 10001);
    // The body must carry 7001, the quest on the page, and not 7002, which the field had open.
    EXPECT_EQ(sent.body, R"({"n":7001,"t":1,"a":3})");
    EXPECT_EQ(SceneMainField::Get().QuestInfo().OpenQuestId(), 7001)
        << "the reply finishes the quest the list paid for";
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "Loading") << "the loading screen takes the second tap";
}

// The entry disappears between the building of the page and the click. The last check guards the
// look-up: one that inserts on a miss would send nothing yet bring the quest back with empty
// progress.
TEST_F(QuestSceneTest, CashFinishOnAQuestThatLeftTheTableSendsNothingAndAddsNoEntry) {
    AddQuest(7001, "", "5", "", 7);
    State().questProgress = {{7001, {0, 0}}};
    Open(SceneQuestList::kSceneName);
    State().questProgress.clear();
    Click(*list, "CashFinishPanel_QuestList");
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    EXPECT_TRUE(State().questProgress.empty());
}

// One step of paging between quests 7001 and 7002. When the dialogue takes over, shown stays equal
// to from, because the list itself has not moved on.
struct PagingCase {
    const char* label;
    int32_t from;
    const char* button;
    const char* neighbourState;
    const char* top;   // the scene on top afterwards
    int32_t shown;     // the list's shown quest afterwards
    bool startScript;  // the dialogue's script, when the dialogue opened
};

// The neighbour's stored state decides. In these cases a quest never told stays in the list, "n",
// "p" and "1" open the dialogue with the start script, and "c" and "unlock" open it with the
// finish script.
TEST_F(QuestSceneTest, PagingStaysInTheListOrHandsOverToTheDialogue) {
    const PagingCase cases[] = {
        {"next, neighbour never told", 7001, "NextPanel_QuestList", "", SceneQuestList::kSceneName, 7002,
         false},
        {"previous, neighbour never told", 7002, "PrevPanel_QuestList", "", SceneQuestList::kSceneName, 7001,
         false},
        {"previous on the first", 7001, "PrevPanel_QuestList", "", SceneQuestList::kSceneName, 7001, false},
        {"next, neighbour new", 7001, "NextPanel_QuestList", "n", SceneNPCTalk::kSceneName, 7001, true},
        {"next, neighbour in progress", 7001, "NextPanel_QuestList", "p", SceneNPCTalk::kSceneName, 7001,
         true},
        {"next, neighbour told", 7001, "NextPanel_QuestList", "1", SceneNPCTalk::kSceneName, 7001, true},
        {"next, neighbour complete", 7001, "NextPanel_QuestList", "c", SceneNPCTalk::kSceneName, 7001, false},
        {"previous, neighbour paid", 7002, "PrevPanel_QuestList", "unlock", SceneNPCTalk::kSceneName, 7002,
         false},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both quests get both scripts, so the choice between start and finish rests on the stored
        // state and not on which script happens to be present.
        AddQuest(7001, "", "5", "", 7).start_npc_script = "开始";
        Store().quests[7001].finish_npc_script = "结束";
        AddQuest(7002, "", "5", "", 7).start_npc_script = "开始";
        Store().quests[7002].finish_npc_script = "结束";
        State().questProgress = {{7001, {0, 0}}, {7002, {0, 0}}};
        const int32_t neighbour = c.from == 7001 ? 7002 : 7001;
        // Written in every case, the never-told ones included, so that a state stored for this
        // quest by an earlier case is overwritten.
        SetUserSettingIndexed("quest", neighbour, c.neighbourState);
        // The dialogue's last opening played the other script: paging must not inherit it.
        talk->start = !c.startScript;
        // Set before Open, since the list opens on the quest already named here; this is how a
        // case can begin at 7002 instead of the first quest.
        list->shownQuestId = c.from;
        Open(SceneQuestList::kSceneName);
        Click(*list, c.button);
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Top(), c.top);
        EXPECT_EQ(list->shownQuestId, c.shown);
        if (std::string(c.top) == SceneNPCTalk::kSceneName) {
            EXPECT_EQ(talk->questId, neighbour);
            EXPECT_EQ(talk->start, c.startScript);
            SceneManager::Get().CloseScene(SceneNPCTalk::kSceneName);
        } else {
            EXPECT_EQ(Widget(*list, "Background_QuestList", "quest_title")->GetText(),
                      "任务" + std::to_string(c.shown));
            SceneManager::Get().CloseScene(SceneQuestList::kSceneName);
        }
        SceneManager::Get().ProcessCommands();
        // After a hand-over only the dialogue was closed above, so reaching the base scene also
        // proves that the list did not stay open beneath it.
        ASSERT_EQ(Top(), kBase);
    }
}

// The page left open under a finish dialogue shows a quest that has left the table.
TEST_F(QuestSceneTest, PagingFromAQuestThatLeftTheTable) {
    AddQuest(7001, "", "5", "", 7);
    AddQuest(7002, "", "5", "", 7);
    State().questProgress = {{7001, {0, 0}}, {7002, {0, 0}}, {7005, {0, 0}}};
    list->shownQuestId = 7005;
    Open(SceneQuestList::kSceneName);
    // Erased only after the page is open, so the list keeps showing id 7005, which is no longer a
    // key of the table.
    State().questProgress.erase(7005);
    Click(*list, "NextPanel_QuestList");
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(list->shownQuestId, 7005) << "nothing follows a quest that is not there";
    // Going back takes the nearest lower id still in the table: from 7005 that is 7002, not 7001.
    // This depends on the step forward before it having left the shown quest at 7005.
    Click(*list, "PrevPanel_QuestList");
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(list->shownQuestId, 7002) << "back from past the last quest";
    EXPECT_EQ(Top(), SceneQuestList::kSceneName);
}

// Clicks the button even though it is hidden: the handler has to refuse by itself, not rely on the
// button being out of sight. The click still counts as handled and returns 1.
TEST_F(QuestSceneTest, TheDeveloperResetIsHiddenAndSilentWithoutTheSwitch) {
    AddQuest(7001, "", "5", "", 7);
    State().questProgress = {{7001, {0, 0}}};
    SetUserSetting("kept", "yes");
    Open(SceneQuestList::kSceneName);
    UIElement* reset = Widget(*list, "ClearQuestButton_QuestList");
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->IsRender());
    EXPECT_EQ(Click(*list, "ClearQuestButton_QuestList"), 1);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    // Loads the settings again, so the check below reads what is stored and not merely a value
    // still held in memory.
    LoadUserSettings(5001);
    EXPECT_EQ(GetUserSetting("kept"), "yes") << "the settings file is still there";
}

// Both buttons must lead back to the base scene, and the second round also shows that the list
// opens again after being closed.
TEST_F(QuestSceneTest, ExitAndFinishCloseTheList) {
    AddQuest(7001, "", "5", "", 7);
    State().questProgress = {{7001, {0, 0}}};
    for (const char* button : {"ExitButton_QuestList", "FinishButton_QuestList"}) {
        SCOPED_TRACE(button);
        Open(SceneQuestList::kSceneName);
        EXPECT_EQ(Click(*list, button), 1);
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Top(), kBase);
    }
    // A name the list does not know returns 0, meaning not handled. The next line shows that a
    // known button claims its press as well as its click.
    EXPECT_EQ(list->MsgProc("SomethingElse", kEventClick, nullptr), 0);
    EXPECT_EQ(list->MsgProc("ExitButton_QuestList", kEventPress, nullptr), 1);
}

}  // namespace
