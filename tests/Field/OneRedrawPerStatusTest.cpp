// A reply's status array redraws the purses itself, once: the handlers that carry one add no redraw
// of their own on top of it, and a reply applies its array once. Each row dispatches one reply with
// the field on show and counts every redraw of the field's purse (each writing of its cash figure,
// by whatever path) and of the shop's (its one redraw hook); the purse then reads the array's
// figures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/ServerMessageHandlerBilling.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldTownScreenCalls.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIStatic.h"

namespace {

// The counters live at namespace scope so that the two counting classes, which hold no pointer to
// the fixture, and the shop hook can all reach them. They keep running across rows, so the test
// sets them to zero just before each dispatch.
int fieldPurseRedraws = 0;
int shopPurseRedraws = 0;
int statusRedraws = 0;

// The field purse's cash figure, counting each time it is written.
class CountingFigure : public UIStatic {
public:
    using UIStatic::UIStatic;
    // Counts the call even when the text stays the same, so a redundant redraw shows up too. The
    // base call still stores the text, which PurseCash() reads back at the end of each row.
    void SetText(std::string_view text) override {
        ++fieldPurseRedraws;
        UIStatic::SetText(text);
    }
};

// The field's own calls, counting the redraws a status array asks for.
class CountingScreenCalls : public FieldTownScreenCalls {
public:
    using FieldTownScreenCalls::FieldTownScreenCalls;
    // Counts requests, while fieldPurseRedraws counts actual writes. One request beside two writes
    // therefore points to a handler that redraws the purse by another path.
    void OwnFiguresChanged() override {
        ++statusRedraws;
        FieldTownScreenCalls::OwnFiguresChanged();
    }
};

class OneRedrawPerStatus : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it touches a field that may not be there.
        if (HasFatalFailure()) return;
        const AllFieldViews links = FieldFeatureLinks::Links();
        RegisterInventoryReplyHandlers(links);
        RegisterShopReplyHandlers(links);
        RegisterMuseumReplyHandlers();
        RegisterFieldReplyHandlers(FieldFeatureLinks::Finder());
        RegisterBillingReplyHandlers();
        kept_ = TownScreenCalls::Install(std::make_unique<CountingScreenCalls>(FieldFeatureLinks::Finder()));
        // Taken by reference, so the assignment below replaces the hook itself; keptShopPurse_ is
        // the copy that still does the real redraw. The new hook captures the fixture and must be
        // gone before the fixture is.
        std::function<void()>& redrawShopPurse = FeatureScreenHandoffs::Get().shop.redrawPurse;
        keptShopPurse_ = redrawShopPurse;
        redrawShopPurse = [this] {
            ++shopPurseRedraws;
            keptShopPurse_();
        };
        UIElement* figure = CashFigure();
        ASSERT_NE(figure, nullptr);
        // The figure is swapped in place: the original leaves its parent and a counting one enters
        // under the same name, because the figure is looked up by name.
        figureHolder_ = figure->GetParent();
        ASSERT_NE(figureHolder_, nullptr);
        keptFigure_ = figureHolder_->RemoveChild("cash_count");
        ASSERT_NE(keptFigure_, nullptr);
        figureHolder_->AddChild(std::make_unique<CountingFigure>("cash_count"));
    }
    // Also runs when SetUp stopped early. A kept figure implies a valid holder, since the holder
    // is checked before the figure is taken out, and the swap is undone before the base class
    // tears the field down.
    void TearDown() override {
        if (keptFigure_) {
            figureHolder_->RemoveChild("cash_count");
            figureHolder_->AddChild(std::move(keptFigure_));
        }
        if (keptShopPurse_) FeatureScreenHandoffs::Get().shop.redrawPurse = keptShopPurse_;
        TownScreenCalls::Install(std::move(kept_));
        // These lists are singletons that outlive the fixture, and a failed assertion inside the
        // loop skips the clearing at the end of its row.
        RewardItemList::Get().Clear();
        SceneMuseumReward::Get().ClearRewards();
        FieldShownOnServerTest::TearDown();
    }

    // The town's status array with its purse's rubies at `cash`, as the key and value of a "D".
    std::string Status(int32_t cash) {
        // Apart from the rubies, the town's figures are repeated at their present values, so a row
        // changes only the cash. The result has no braces or trailing comma; the caller supplies
        // both.
        const TownObject& town = OwnTown();
        return R"("T":[)" + std::to_string(town.level) + "," + std::to_string(town.townXp) + "," +
               std::to_string(town.gold) + "," + std::to_string(cash) + "," + std::to_string(town.energy) +
               "," + std::to_string(town.hearts) + ",-1," + std::to_string(town.partsGrade) + ",0]";
    }
    // Searches afresh on each call, so SetUp gets the original figure and later calls the counting
    // one. Null when the taskbar, its panel or the figure is absent.
    UIElement* CashFigure() {
        const UIPanel* bar = Field().Hud().GetSubPanel(EUGTaskbar);
        const UIElement* panel = bar != nullptr ? bar->GetChild("ResourcePanel_MainField") : nullptr;
        return panel != nullptr ? SceneManager::FindChildByName(panel, "cash_count", true) : nullptr;
    }
    std::string PurseCash() {
        // The placeholder can't equal a formatted number, so a missing figure fails the comparison
        // instead of crashing.
        const UIElement* figure = CashFigure();
        return figure != nullptr ? figure->GetText() : "(none)";
    }

private:
    std::unique_ptr<TownScreenCalls> kept_;
    std::function<void()> keptShopPurse_;
    // Not owned; it points into the taskbar's element tree.
    UIPanel* figureHolder_ = nullptr;
    // Owns the original figure while it is out of the tree.
    std::unique_ptr<UIElement> keptFigure_;
};

TEST_F(OneRedrawPerStatus, EachReplyWithAStatusArrayRedrawsTheFieldsAndTheShopsPurseOnce) {
    // The same gift in two spellings: gift lists and packages name the id OBJECT_ID, the museum's
    // rewards REF_ID.
    const std::string gold = R"({"OBJECT_KIND":5,"OBJECT_ID":0,"CNT":100})";
    const std::string goldReward = R"({"OBJECT_KIND":5,"REF_ID":0,"CNT":100})";
    // A non-empty rest starts with its own comma because it directly follows the array. With an
    // empty one the reply is just {"S":0,"D":{"T":[...]}}.
    const struct {
        const char* label;
        int32_t messageId;
        // The reply's "D" after its status array.
        std::string rest;
    } replies[] = {
        {"a gift list used from the bag", ProtocolId::InvenUse, R"(,"GIFT_OBJECT":[)" + gold + "]"},
        {"a package used from the bag", ProtocolId::InvenUse,
         R"(,"USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)" + gold + "]}"},
        {"an item sold from the bag", ProtocolId::InvenSell, ""},
        {"a gift list bought in the shop", ProtocolId::ShopBuyNUse,
         R"(,"SHOP_ID":-1,"GIFT_OBJECT":[)" + gold + "]"},
        {"a package bought in the shop", ProtocolId::ShopBuyNUse,
         R"(,"SHOP_ID":-1,"USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)" + gold + "]}"},
        {"a museum entry's reward", ProtocolId::MuseumRewardMuseum,
         R"(,"REWARD_OBJECT_KINDS":[)" + goldReward + "]"},
        {"a museum chapter's reward", ProtocolId::MuseumRewardChapter,
         R"(,"REWARD_OBJECT_KINDS":[)" + goldReward + "]"},
        {"a harvest of the whole field", ProtocolId::FieldHarvestBatch, R"(,"HARVEST":{})"},
        {"a purchase of rubies", ProtocolId::BillingOrder, ""},
    };
    ASSERT_TRUE(Field().IsShown());
    int32_t cash = OwnTown().cash;
    for (const auto& row : replies) {
        SCOPED_TRACE(row.label);
        // Each row brings a new figure: from 100 the rows send 107, 114 and so on. A reply whose
        // array was ignored would leave the previous row's cash and fail the checks below.
        cash += 7;
        const std::string json = R"({"S":0,"D":{)" + Status(cash) + row.rest + "}}";
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(json)) << json;
        fieldPurseRedraws = 0;
        shopPurseRedraws = 0;
        statusRedraws = 0;
        ServerMessageHandler::Get().DispatchResponse(row.messageId, reply, json);
        // Runs the scene commands the handlers queued before anything is checked, so a redraw
        // caused by them is counted as well.
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(statusRedraws, 1) << "the status array is applied once";
        // Zero means the array never reached the purse, two that something redrew it on top of the
        // array.
        EXPECT_EQ(fieldPurseRedraws, 1) << "the field's purse is redrawn once";
        EXPECT_EQ(shopPurseRedraws, 1) << "the shop's purse is redrawn once";
        EXPECT_EQ(OwnTown().cash, cash);
        EXPECT_EQ(PurseCash(), FormatNumberWithCommas(cash, kNumberPlain)) << "the purse reads the array";
        // Rewards listed by this row must not carry over into the next one.
        RewardItemList::Get().Clear();
        SceneMuseumReward::Get().ClearRewards();
    }
}

}  // namespace
