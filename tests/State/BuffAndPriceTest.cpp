/*
 * Checks which buff is in force at a fixed clock and what a shop item costs given what the own
 * town already holds. The buff tests turn small JSON rows into buffs, hand them to the state and
 * query it by effect name. The price tests fill the master store and the own town first, then
 * change the town between price queries, so each expected price depends on the steps before it.
 */
#include <ctime>

#include "State/Buff.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

class BuffTest : public StateTest {
protected:
    // The local minute of the day of the fixed clock, so windows can be placed around it.
    static int32_t NowMinute() {
        // Buff windows are compared in local time, so this converts with localtime_r; a UTC minute
        // would shift the windows wherever the zone has an offset.
        const std::time_t seconds = kNowMs / 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        return local.tm_hour * 60 + local.tm_min;
    }

    // Nothing is zero-padded: minute 545 becomes "9:5", a form the window parser has to accept.
    static std::string HourMinute(int32_t minuteOfDay) {
        return std::to_string(minuteOfDay / 60) + ":" + std::to_string(minuteOfDay % 60);
    }

    Buff MakeBuff(const std::string& name, int32_t value, int64_t endOffsetSec, int32_t fromMinute,
                  int32_t toMinute) {
        // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The end
        // offset counts whole seconds from the fixed clock, and a negative one gives a buff that
        // is already over.
        const std::string json =
            "{\"NAME\":\"" + name +
            "\",\"EFFECTS\":[{\"EFFECT_TYPE_STRING\":\"harvest_acquire_gold_rate_up\",\"VALUE\":" +
            std::to_string(value) + "}],\"END_DATE\":" + std::to_string(kNowMs / 1000 + endOffsetSec) +
            ",\"START_TIME\":\"" + HourMinute(fromMinute) + "\",\"END_TIME\":\"" + HourMinute(toMinute) +
            "\"}";
        return Buff::FromObject(*Json(json));
    }
};

TEST_F(BuffTest, StrongestBuffInForceWins) {
    struct Case {
        std::vector<Buff> buffs;
        bool found;
        int32_t value;
        std::string name;
    };
    const int32_t m = NowMinute();
    const int32_t allDayFrom = 0, allDayTo = 23 * 60 + 59;
    // The highest value wins and the first buff wins a tie. Both limits are inclusive: an END_DATE
    // equal to the current second still counts, and so does a window from m to m. A buff worth 0
    // is never reported.
    const Case cases[] = {
        {{MakeBuff("a", 20, 60, allDayFrom, allDayTo), MakeBuff("b", 50, 60, allDayFrom, allDayTo)},
         true,
         50,
         "b"},
        {{MakeBuff("a", 50, 60, allDayFrom, allDayTo), MakeBuff("b", 50, 60, allDayFrom, allDayTo)},
         true,
         50,
         "a"},
        {{MakeBuff("ended", 50, -1, allDayFrom, allDayTo)}, false, 0, ""},
        {{MakeBuff("last second", 50, 0, allDayFrom, allDayTo)}, true, 50, "last second"},
        {{MakeBuff("window", 30, 60, m, m)}, true, 30, "window"},
        {{MakeBuff("later", 30, 60, m + 1, m + 2)}, false, 0, ""},
        {{MakeBuff("zero", 0, 60, allDayFrom, allDayTo)}, false, 0, ""},
    };
    for (const Case& c : cases) {
        State().buffs = c.buffs;
        // These sentinels prove that a failed search leaves both output arguments unwritten.
        int32_t value = -7;
        std::string name = "untouched";
        EXPECT_EQ(State().FindActiveBuff("harvest_acquire_gold_rate_up", value, name), c.found)
            << c.buffs[0].name;
        EXPECT_EQ(value, c.found ? c.value : -7) << c.buffs[0].name;
        EXPECT_EQ(name, c.found ? c.name : "untouched") << c.buffs[0].name;
    }
}

TEST_F(BuffTest, DailyWindowTexts) {
    struct Case {
        const char* text;
        int16_t hour, minute;
    };
    // Without a colon the whole number lands in both fields, so "930" gives hour 930 and minute
    // 930; empty text gives 0 for both.
    for (const Case& c : {Case{"9:30", 9, 30}, Case{"930", 930, 930}, Case{"", 0, 0}, Case{" 7: 5", 7, 5}}) {
        const Buff buff = Buff::FromObject(*Json(std::string("{\"START_TIME\":\"") + c.text + "\"}"));
        EXPECT_EQ(buff.dailyStartHour, c.hour) << c.text;
        EXPECT_EQ(buff.dailyStartMinute, c.minute) << c.text;
    }
}

class ShopPriceTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ShopMasterRecord& growing = Store().shopItems[1];
        growing.object_kind = 1;
        growing.object_id = 300;
        growing.currency_amount = 100;
        growing.price_modifier = 50;
        // No price modifier is set here, so this item's price stays at 100 however many of object
        // 300 are held.
        ShopMasterRecord& fixed = Store().shopItems[2];
        fixed.object_kind = 1;
        fixed.object_id = 300;
        fixed.currency_amount = 100;
        Store().shopItems[3].string_id = "/gold_dragon_slot/";
        Store().dragonGoldSlotPrices[6] = 9000;
        own_ = &AddOwnTown();
    }
    TownObject* own_ = nullptr;
};

TEST_F(ShopPriceTest, GrowingPriceCountsFieldAndInventory) {
    EXPECT_EQ(State().GetShopItemPrice(1), 100);
    for (int32_t number : {4, 5}) {
        own_->fieldObjects[number] = std::make_unique<FieldObjectData>();
        own_->fieldObjects[number]->masterObjectId = 300;
    }
    // Two field objects and this inventory entry all have id 300, and together they raise the
    // price from 100 to 550.
    own_->items[300] = std::make_unique<InventoryItem>(InventoryItem{300, 1, 1, false});
    EXPECT_EQ(State().GetShopItemPrice(1), 550);
    EXPECT_EQ(State().GetShopItemPrice(2), 100);
}

TEST_F(ShopPriceTest, GoldDragonSlots) {
    // The price is looked up for the next slot: with 5 held, row 6 gives 9000; with 6 held there
    // is no row 7 and the result is -1.
    own_->goldDragonSlotCount = 5;
    EXPECT_EQ(State().GetShopItemPrice(3), 9000);
    own_->goldDragonSlotCount = 6;
    EXPECT_EQ(State().GetShopItemPrice(3), -1);
}

}  // namespace
