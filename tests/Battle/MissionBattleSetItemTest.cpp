/*
 * Checks the popup that offers start items before a mission battle: how its button names, prices
 * and titles are worked out, where its tiles lie, and what ticks and the start button do. The
 * tests that use the popup set the stored tables and the town's balances first, then open it and
 * let its opening bounce end, because clicks before that are ignored. Clicks go in by widget name;
 * their effect is read from the check marks, the ticked ids and the queued packets. Scene changes
 * are commands that take effect when the scene manager processes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Battle/BattleScreensTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"

class MissionBattleSetItemTest : public BattleScreensTest {
protected:
    // Returns copies of the queued start requests in queue order. Other messages are left out, so
    // a test can count the starts whatever else is waiting.
    std::vector<QueuedPacket> MissionStarts() const {
        std::vector<QueuedPacket> starts;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            if (packet.messageId == ProtocolId::MissionStart) starts.push_back(packet);
        return starts;
    }
};

TEST_F(MissionBattleSetItemTest, TheItemIndexIsTheWholeNumberAfterThePrefix) {
    // The rest of the name after the prefix must be digits alone and fit 32 bits. A sign is
    // refused too, so -1 means "no item" and is not a number read from a name. "btn_item_10"
    // guards against reading just the first digit.
    const std::pair<const char*, int32_t> cases[] = {
        {"btn_item_0", 0},   {"btn_item_3", 3},   {"btn_item_10", 10}, {"btn_item_", -1},
        {"btn_item_1a", -1}, {"btn_item_-1", -1}, {"btn_start", -1},   {"btn_item_99999999999", -1}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(SceneMissionBattleSetItem::ItemIndexOf(name), index) << name;
}

// A heart price is never shown, not even for an item priced only in hearts.
TEST_F(MissionBattleSetItemTest, PricesShowTheFirstCurrencyTheItemCosts) {
    struct Case {
        int32_t gold, cash, energy, heart;
        const char* text;
    };
    // Gold comes before cash and cash before energy: with 300 gold and 5 cash the text is "g 300",
    // and the cash goes unmentioned.
    for (const Case& c : {Case{300, 5, 0, 0, "g 300"}, Case{0, 5, 2, 0, "c 5"}, Case{0, 0, 2, 0, "e 2"},
                          Case{0, 0, 2, 3, "e 2"}, Case{0, 0, 0, 3, ""}, Case{0, 0, 0, 0, ""}}) {
        MissionBattleStartItemMasterRecord row;
        row.try_gold = c.gold;
        row.try_cash = c.cash;
        row.try_energy = c.energy;
        row.try_heart = c.heart;
        EXPECT_EQ(SceneMissionBattleSetItem::PriceText(row), c.text);
    }
}

TEST_F(MissionBattleSetItemTest, AnItemsTitleIsItsDescriptionUpToTheColon) {
    // Both the full-width and the ASCII colon end a title, and the first one counts when there are
    // several. A description without a colon is the title as a whole.
    const std::pair<const char*, const char*> cases[] = {{"奖励宝箱：胜利后多得一个宝箱", "奖励宝箱"},
                                                         {"Shield: blocks a blow", "Shield"},
                                                         {"必胜：直接赢得：这场战斗", "必胜"},
                                                         {"没有说明", "没有说明"},
                                                         {"", ""}};
    for (const auto& [description, title] : cases) {
        MissionBattleStartItemMasterRecord row;
        row.description = description;
        EXPECT_EQ(SceneMissionBattleSetItem::ItemTitle(row), title) << description;
    }
}

// The popup's tiles for tables of several sizes: every tile of a row inside the popup, rows centred
// and spread, nothing over the comment or the start button, the popup on the screen.
TEST_F(MissionBattleSetItemTest, TheTilesAreSpreadOverThePopupInCentredRows) {
    struct Case {
        int32_t items;
        int32_t rows;
    };
    // Six tiles still fit one row and seven need a second, so 6 and 7 test both sides of the
    // limit.
    for (const Case& c : {Case{1, 1}, Case{5, 1}, Case{6, 1}, Case{7, 2}, Case{12, 2}}) {
        SCOPED_TRACE(c.items);
        auto& items = Store().battleStartItems;
        items.clear();
        // The ids run on from 1001, so button n belongs to item 1001 + n. The description is not
        // empty, which gives each tile a title.
        for (int32_t n = 0; n < c.items; ++n) items[1001 + n] = {"extra", 0, 0, 1, 0, "道具：说明"};
        OpenPopup();
        SettlePopup();
        const UIElement* frame = SceneManager::FindChildByName(popup, "pnl_popup", true);
        ASSERT_NE(frame, nullptr);
        const UIPoint at = frame->GetAbsolutePosition();
        const UISize size = frame->GetSize();
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y + size.height, 640);
        int32_t lowest = 0;
        std::vector<std::pair<int32_t, int32_t>> rowSpans;  // per row: leftmost and rightmost edge
        std::vector<int32_t> rowTops, rowTiles;
        for (int32_t n = 0; n < c.items; ++n) {
            const UIElement* tile =
                SceneManager::FindChildByName(popup, "btn_item_" + std::to_string(n), true);
            ASSERT_NE(tile, nullptr);
            ASSERT_TRUE(tile->IsRender());
            const UIPoint p = tile->GetAbsolutePosition();
            const UISize s = tile->GetSize();
            EXPECT_GE(p.x, at.x + 16);
            EXPECT_LE(p.x + s.width, at.x + size.width - 16);
            // The tiles are visited in button order, so a changed y means a new row has begun. It
            // must start at least one tile height below the row before.
            if (rowTops.empty() || p.y != rowTops.back()) {
                ASSERT_TRUE(rowTops.empty() || p.y >= rowTops.back() + s.height) << "rows apart";
                rowTops.push_back(p.y);
                rowTiles.push_back(0);
                rowSpans.push_back({p.x, p.x + s.width});
            } else {
                // Within a row a tile may touch the one before it but not overlap it. The row's
                // right edge then moves on to this tile's.
                EXPECT_GE(p.x, rowSpans.back().second) << "tile " << n << " clear of the one before";
                rowSpans.back().second = p.x + s.width;
            }
            ++rowTiles.back();
            lowest = std::max(lowest, p.y + s.height);
        }
        EXPECT_EQ(static_cast<int32_t>(rowTops.size()), c.rows);
        for (size_t row = 0; row < rowSpans.size(); ++row) {
            const auto [left, right] = rowSpans[row];
            // The free space left and right of the row may differ by one pixel, since an odd
            // remainder cannot be halved in whole pixels.
            EXPECT_LE(std::abs((left - at.x) - (at.x + size.width - right)), 1)
                << "row " << row << " centred";
            // Rows of fewer than five tiles need not be wide; they only have to be centred.
            if (rowTiles[row] >= 5) {
                EXPECT_GE(right - left, size.width * 3 / 4) << "row " << row << " spread";
            }
        }
        for (const char* below : {"txt_comment", "btn_start"}) {
            const UIElement* widget = SceneManager::FindChildByName(popup, below, true);
            ASSERT_NE(widget, nullptr);
            EXPECT_GE(widget->GetAbsolutePosition().y, lowest) << below;
            EXPECT_LE(widget->GetAbsolutePosition().y + widget->GetSize().height, at.y + size.height)
                << below;
        }
        // A button past the last item may be missing altogether, but if it exists it must not be
        // drawn.
        if (const UIElement* spare =
                SceneManager::FindChildByName(popup, "btn_item_" + std::to_string(c.items), true)) {
            EXPECT_FALSE(spare->IsRender()) << "a button without an item is hidden";
        }
    }
}

// An enemy whose fight costs 800 gold and items of 300 gold: the tick needs 1,100 gold.
TEST_F(MissionBattleSetItemTest, At1000GoldA300GoldItemIsRefusedWithTheGoldShortage) {
    Store().battleEnemies[kEnemyId].try_gold = 800;
    town->gold = 1000;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");  // 1001: 300 gold
    ASSERT_NE(ItemCheck(0), nullptr);
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    const PopupRequest* shown = ShownPopup();
    ASSERT_NE(shown, nullptr);
    // The refusal is recognised by its title, text 0 of this scene's table.
    EXPECT_EQ(shown->title, GetText("SceneMissionBattleSetItem", 0));
}

TEST_F(MissionBattleSetItemTest, At1100GoldTwo300GoldItemsAreBothTicked) {
    Store().battleEnemies[kEnemyId].try_gold = 800;
    // 800 for the fight and 300 for the item make exactly 1,100, so a balance equal to the need is
    // enough.
    town->gold = 1100;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");
    EXPECT_TRUE(ItemCheck(0)->IsRender());
    // The test does not add prices up: a second 300-gold item can be ticked too.
    Click(*popup, "btn_item_2");
    EXPECT_TRUE(ItemCheck(2)->IsRender());
    EXPECT_EQ(ShownPopup(), nullptr);
    // The ids come back as strings in item order: buttons 0 and 2 stand for 1001 and 1003.
    EXPECT_EQ(popup->TickedItems(), (std::vector<std::string>{"1001", "1003"}));
}

TEST_F(MissionBattleSetItemTest, ClickingATickedItemUnticksIt) {
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_3");  // 1004: 2 energy
    ASSERT_TRUE(ItemCheck(3)->IsRender());
    Click(*popup, "btn_item_3");
    EXPECT_FALSE(ItemCheck(3)->IsRender());
}

TEST_F(MissionBattleSetItemTest, ClicksBeforeTheBounceEndsDoNothing) {
    OpenPopup();
    // SettlePopup is left out on purpose, so both clicks arrive during the bounce.
    Click(*popup, "btn_item_0");
    Click(*popup, "btn_start");
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    EXPECT_TRUE(MissionStarts().empty());
}

TEST_F(MissionBattleSetItemTest, StartSendsTheTickedIdsOnceAndOpensLoading) {
    town->gold = 5000;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");
    Click(*popup, "btn_item_2");
    Click(*popup, "btn_start");
    // The second click must not queue a second request, although no reply has come yet.
    Click(*popup, "btn_start");
    const std::vector<QueuedPacket> starts = MissionStarts();
    ASSERT_EQ(starts.size(), 1u);
    // The ticked ids travel as one string joined by commas, without spaces.
    EXPECT_EQ(starts[0].body, R"({"n":7,"m":0,"e":6001,"p":"1001,1003"})");
    EXPECT_TRUE(result->bonusBox) << "1001 earns the bonus box";
    // The loading scene is only asked for by the click; it reaches the stack when the commands are
    // processed.
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading"));
}

TEST_F(MissionBattleSetItemTest, AnItemPastTheTenthIsTheOneItsButtonNames) {
    // Eleven items: the eleventh button is item 1011, not the first one again.
    for (int32_t id = 1006; id <= 1011; ++id) {
        MissionBattleStartItemMasterRecord& row = Store().battleStartItems[id];
        row.name = "extra";
        row.try_energy = 1;
    }
    OpenPopup();
    SettlePopup();
    // A two-digit index shows a button read by one digit or wrapped round after ten: either would
    // tick a different item.
    Click(*popup, "btn_item_10");
    EXPECT_TRUE(ItemCheck(10)->IsRender());
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    EXPECT_EQ(popup->TickedItems(), std::vector<std::string>{"1011"});
}

TEST_F(MissionBattleSetItemTest, TheFightTitleFollowsTheReplyAndClosesThePopup985MsLater) {
    State().constants.MISSION_T_VALUE = 30;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_start");
    // The reply is delivered by a direct call, so the wait starts at the present value of the
    // test's clock.
    popup->OnMissionStarted();
    // After 29 of the 30 ms the popup must still wait in phase 2; one more millisecond brings
    // phase 3, so the wait ends at exactly the constant.
    now += 29;
    popup->OnUpdate();
    EXPECT_EQ(popup->popupPhase, 2) << "MISSION_T_VALUE has not passed";
    now += 1;
    popup->OnUpdate();
    ASSERT_EQ(popup->popupPhase, 3);
    // The loop below draws in steps of 1 ms, so the length of the title can be checked to the
    // millisecond. Its limit of 2,000 ms keeps a popup that never closes from hanging the test.
    const int64_t titleStart = now;
    while (popup->popupPhase != -1 && now - titleStart < 2000) DrawPopup(1);
    EXPECT_EQ(now - titleStart, 985);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMissionBattleSetItem::kSceneName));
}
