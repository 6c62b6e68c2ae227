// A reply's status array redraws the field's purse itself, once: the handlers that carry one add no
// redraw of their own on top of it, and a reply applies its array once. Each row dispatches one
// reply with the field on show and counts the purse's redraws, whether through the status array or
// through the field's readouts the reply's handler is handed; the purse then reads the array's
// figures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldTownScreenCalls.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

namespace {

int fieldReadoutRedraws = 0;
int statusRedraws = 0;

// The field's readouts as a handler is handed them, counting each redraw of the purse they make.
class CountingReadouts : public FieldReadouts {
public:
    virtual ~CountingReadouts() = default;
    void RefreshResourcePanel() override {
        ++fieldReadoutRedraws;
        SceneMainField::Get().RefreshResourcePanel();
    }
    void UpdateCollectionNewMark() override { SceneMainField::Get().UpdateCollectionNewMark(); }
};

FieldReadouts& CountedReadouts() {
    static CountingReadouts readouts;
    return readouts;
}

// The field's own calls, counting the redraws a status array asks for.
class CountingScreenCalls : public FieldTownScreenCalls {
public:
    using FieldTownScreenCalls::FieldTownScreenCalls;
    void OwnFiguresChanged() override {
        ++statusRedraws;
        FieldTownScreenCalls::OwnFiguresChanged();
    }
};

class OneRedrawPerStatus : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        AllFieldViews links = FieldFeatureLinks::Links();
        links.readouts = CountedReadouts;
        RegisterInventoryReplyHandlers(links);
        RegisterShopReplyHandlers(links);
        RegisterMuseumReplyHandlers();
        RegisterFieldReplyHandlers(FieldFeatureLinks::Finder());
        kept_ = TownScreenCalls::Install(std::make_unique<CountingScreenCalls>(FieldFeatureLinks::Finder()));
    }
    void TearDown() override {
        TownScreenCalls::Install(std::move(kept_));
        RewardItemList::Get().Clear();
        SceneMuseumReward::Get().ClearRewards();
        FieldShownOnServerTest::TearDown();
    }

    // The town's status array with its purse's rubies at `cash`, as the key and value of a "D".
    std::string Status(int32_t cash) {
        const TownObject& town = OwnTown();
        return R"("T":[)" + std::to_string(town.level) + "," + std::to_string(town.townXp) + "," +
               std::to_string(town.gold) + "," + std::to_string(cash) + "," + std::to_string(town.energy) +
               "," + std::to_string(town.hearts) + ",-1," + std::to_string(town.partsGrade) + ",0]";
    }
    std::string PurseCash() {
        const UIPanel* bar = Field().Hud().GetSubPanel(EUGTaskbar);
        const UIElement* panel = bar != nullptr ? bar->GetChild("ResourcePanel_MainField") : nullptr;
        const UIElement* figure =
            panel != nullptr ? SceneManager::FindChildByName(panel, "cash_count", true) : nullptr;
        return figure != nullptr ? figure->GetText() : "(none)";
    }

private:
    std::unique_ptr<TownScreenCalls> kept_;
};

TEST_F(OneRedrawPerStatus, EachReplyWithAStatusArrayRedrawsTheFieldsPurseOnce) {
    const std::string gold = R"({"OBJECT_KIND":5,"OBJECT_ID":0,"CNT":100})";
    const std::string goldReward = R"({"OBJECT_KIND":5,"REF_ID":0,"CNT":100})";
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
    };
    ASSERT_TRUE(Field().IsShown());
    int32_t cash = OwnTown().cash;
    for (const auto& row : replies) {
        SCOPED_TRACE(row.label);
        cash += 7;
        const std::string json = R"({"S":0,"D":{)" + Status(cash) + row.rest + "}}";
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(json)) << json;
        fieldReadoutRedraws = 0;
        statusRedraws = 0;
        ServerMessageHandler::Get().DispatchResponse(row.messageId, reply, json);
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(statusRedraws, 1) << "the status array is applied once";
        EXPECT_EQ(fieldReadoutRedraws, 0) << "no second redraw after the status array's";
        EXPECT_EQ(OwnTown().cash, cash);
        EXPECT_EQ(PurseCash(), FormatNumberWithCommas(cash, kNumberPlain)) << "the purse reads the array";
        RewardItemList::Get().Clear();
        SceneMuseumReward::Get().ClearRewards();
    }
}

}  // namespace
