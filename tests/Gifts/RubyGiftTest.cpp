// The ruby gift screens against the local test server: the pack list built from the billing table,
// the message screen handing over to the "RubyGiftPopup" confirmation, and the confirmation's OK
// asking the store for the pack's gift product, which ends in the store's failure popup with
// nothing recorded and nothing sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/TextInputBridge.h"
#include "Field/FieldTestSupport.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Gifts/RubyGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace ruby_gift_test {

// Drives the gift screens through widget names and typed text, then checks what they leave in the
// shared scene objects, the recorder and the server log. Tests that need packs replace the rows of
// store.billingItems with ones made by Pack. The list turns those rows into slots when it opens, a
// buy button leaves its shopId on the message screen, and sending fills messageText and opens the
// custom popup. Scene changes are queued, so what is shown can be checked only after
// ProcessCommands, which the fixture's helpers run. The icon arithmetic is tested apart, without
// the fixture.
BillingItemMasterRecord Pack(int32_t shopId, const std::string& icon = "gift/ruby60") {
    BillingItemMasterRecord row;
    row.shop_id = shopId;
    // The texts and the amount derive from the shop id, so a value on screen can be traced to its
    // row: Pack(3) gives "town.gift.3", "pack 3", "¥3" and 30.
    row.gift_item_id = "town.gift." + std::to_string(shopId);
    row.gift_name = "pack " + std::to_string(shopId);
    row.gift_icon = icon;
    row.gift_price_name = "¥" + std::to_string(shopId);
    row.currency_gift_amount = shopId * 10;
    return row;
}

// SetUp passes this function's address to ReopenFieldWith. Both scenes are needed because the
// first test walks from the list to the message screen.
void RegisterRubyGiftScenes() {
    SceneRubyGiftList::Register();
    SceneRubyGiftMessage::Register();
}

// The scenes and the text bridge are singletons that outlive a test, so the fixture resets the
// state the tests write to them.
class RubyGiftScreens : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the steps below would run on a half-built field.
        if (HasFatalFailure()) return;
        // The tests edit store directly and expect the screens to show the result, which works
        // only if the screens' data manager is this same object.
        ASSERT_EQ(GetDataManager(), &store);
        ReopenFieldWith(&RegisterRubyGiftScenes);
        // Drops what the setup logged, since a test later expects an empty log as proof that
        // choosing a pack sends nothing.
        server.Clear();
        TextInputBridge::Get().InitTextFields();
    }
    void TearDown() override {
        SceneRubyGiftMessage::Get().shopId = -1;
        SceneRubyGiftMessage::Get().messageText.clear();
        TextInputBridge::Get().InitTextFields();
        FieldShownOnServerTest::TearDown();
    }

    static SceneManager& Scenes() { return SceneManager::Get(); }
    static SceneRubyGiftList& List() { return SceneRubyGiftList::Get(); }
    static SceneRubyGiftMessage& Message() { return SceneRubyGiftMessage::Get(); }
    // Runs the queued scene commands before asking, so the call can itself change what is shown.
    static bool Shown(const char* scene) {
        Scenes().ProcessCommands();
        return Scenes().IsSceneShown(scene);
    }
    static void Click(Scene& scene, const std::string& widget) {
        scene.MsgProc(widget, kEventClick, nullptr);
        Scenes().ProcessCommands();
    }
    SceneCustomPopup& Popup() { return *Scenes().GetSceneCustomPopup(); }
    // The message screen's step after the player's input, and the scene commands it left.
    void UpdateMessage() {
        // The update comes first because it may queue scene commands, which the next line then
        // carries out.
        Message().OnUpdate();
        Scenes().ProcessCommands();
    }
    // Names come back in the panel's child order, so comparing the whole vector checks the order
    // and the number of slots as well as their names.
    std::vector<std::string> SlotNames() {
        std::vector<std::string> names;
        std::vector<UIElement*> children;
        List().listPanel->GetChildren(children);
        for (const UIElement* child : children) names.push_back(child->GetName());
        return names;
    }
    std::string PopupText(const char* widget) {
        const UIElement* found = SceneManager::FindChildByName(&Popup(), widget, true);
        // The marker makes a missing widget fail as a readable text mismatch instead of a null
        // dereference.
        return found != nullptr ? found->GetText() : "<missing>";
    }
};

TEST(RubyGiftIcon, IsScaledAndPlacedOnItsFrame) {
    struct Case {
        UISize picture, frame;
        UISize scaled;
        UIPoint at;
    };
    // The sizes fit 7/10 of the picture, rounded down: 33x15 gives 23x10. The places fit the
    // centred position, also rounded down, plus (22, 18): for 23x10 on a 51x21 frame that is 14 +
    // 22 = 36 and 5 + 18 = 23.
    const Case cases[] = {{{100, 80}, {120, 100}, {70, 56}, {47, 40}},
                          {{64, 64}, {120, 100}, {44, 44}, {60, 46}},
                          {{33, 15}, {51, 21}, {23, 10}, {36, 23}}};
    for (const Case& c : cases) {
        const UISize scaled = SceneRubyGiftList::ScaledIconSize(c.picture);
        EXPECT_EQ(scaled.width, c.scaled.width);
        EXPECT_EQ(scaled.height, c.scaled.height);
        EXPECT_EQ(SceneRubyGiftList::IconPlace(c.frame, scaled), c.at);
    }
}

TEST_F(RubyGiftScreens, PacksAreListedByShopIdAndABuyButtonHandsItsShopIdToTheMessageScreen) {
    store.billingItems.clear();
    // The ids go in out of order and include 0, so the expected 1, 2, 3 shows both the sorting and
    // the omission.
    for (int32_t id : {3, 1, 2, 0}) store.billingItems[id] = Pack(id);
    // The jump to 7 makes the last row's index, 3, differ from its shop id, so a button that
    // handed over the index would be caught below.
    store.billingItems[7] = Pack(7, "gift/no_such_icon");
    Show(SceneRubyGiftList::kName);
    ASSERT_NE(List().listPanel, nullptr);
    EXPECT_FALSE(List().GetChild("Unit_RubyGiftList")->IsRender()) << "the sample unit stays hidden";
    const std::vector<std::string> expected = {"Slot_RubyGiftList_1", "Slot_RubyGiftList_2",
                                               "Slot_RubyGiftList_3", "Slot_RubyGiftList_7"};
    ASSERT_EQ(SlotNames(), expected) << "shop id 0 is not listed";
    for (size_t k = 0; k < expected.size(); ++k) {
        const auto* unit = dynamic_cast<const UIPanel*>(List().listPanel->GetChild(expected[k]));
        ASSERT_NE(unit, nullptr);
        SCOPED_TRACE(expected[k]);
        // Row k starts k unit heights down, so shop id 7, the fourth row, stands at three heights.
        EXPECT_EQ(unit->GetPosition(), (UIPoint{0, static_cast<int32_t>(k) * unit->GetSize().height}))
            << "no gap";
        // The id is the text after the last underscore: "Slot_RubyGiftList_7" gives "7", and so
        // the amount "70".
        const std::string id = expected[k].substr(expected[k].rfind('_') + 1);
        EXPECT_EQ(unit->GetChild("name")->GetText(), "pack " + id);
        EXPECT_EQ(unit->GetChild("amount")->GetText(), std::to_string(std::stoi(id) * 10));
        EXPECT_EQ(unit->GetChild("price")->GetText(), "¥" + id);
        EXPECT_NE(SceneManager::FindChildByName(unit, "BuyButton_RubyGiftList_" + id, true), nullptr);
    }

    // Without a GL context no picture loads here: the end-to-end run shows a known icon placed.
    const UIElement* sample = List().GetChild("Unit_RubyGiftList")->GetChild("unit_image");
    const UIElement* unknown = List().listPanel->GetChild("Slot_RubyGiftList_7")->GetChild("unit_image");
    EXPECT_EQ(unknown->GetPosition(), sample->GetPosition()) << "an unknown icon keeps the template's place";
    EXPECT_EQ(unknown->GetSize().width, sample->GetSize().width);
    EXPECT_EQ(unknown->GetSize().height, sample->GetSize().height);

    Click(List(), "Slot_RubyGiftList_7");
    EXPECT_TRUE(Shown(SceneRubyGiftList::kName)) << "a unit itself does nothing";
    Click(List(), "BuyButton_RubyGiftList_7");
    EXPECT_EQ(Message().shopId, 7) << "the shop id, not the row's place";
    EXPECT_FALSE(Shown(SceneRubyGiftList::kName));
    EXPECT_TRUE(Shown(SceneRubyGiftMessage::kName));
    EXPECT_EQ(TextInputBridge::Get().Focus(), TextField::RubyGiftMessage) << "the keyboard is up";
    EXPECT_TRUE(server.Log().empty()) << "choosing asks nothing of the server";

    Hide(SceneRubyGiftMessage::kName);
    // The second opening follows one that had four slots, so it also shows that old slots do not
    // survive a reopening.
    store.billingItems.clear();
    Show(SceneRubyGiftList::kName);
    EXPECT_TRUE(SlotNames().empty()) << "an empty table gives an empty list";
    Click(List(), "CloseButton_RubyGiftList");
    EXPECT_FALSE(Shown(SceneRubyGiftList::kName));
}

TEST_F(RubyGiftScreens, TheMessageIsTakenOnSendAndTheConfirmationOpensEvenForAnEmptyOne) {
    const struct {
        const char* typed;
        bool byReturn;
    } cases[] = {{"生日快乐", false}, {"", false}, {"see you", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A stale text is planted before opening, otherwise the check for an empty message could
        // pass without any reset.
        Message().messageText = "left from before";
        Show(SceneRubyGiftMessage::kName);
        EXPECT_TRUE(Message().messageText.empty()) << "every opening starts without a message";
        TextInputBridge::Get().TypeText(c.typed);
        UpdateMessage();
        EXPECT_TRUE(Shown(SceneRubyGiftMessage::kName)) << "typing alone sends nothing";
        if (c.byReturn)
            TextInputBridge::Get().PressReturn();
        else
            Click(Message(), "SendButton_RubyGiftMessage");
        // Both ways of sending get one update before the checks, as the screen may finish the
        // sending in its own step.
        UpdateMessage();
        EXPECT_EQ(Message().messageText, c.typed);
        EXPECT_FALSE(Shown(SceneRubyGiftMessage::kName));
        EXPECT_TRUE(Shown(SceneCustomPopup::kName));
        EXPECT_EQ(Popup().kind, SceneRubyGiftMessage::kPopupKind);
        EXPECT_FALSE(TextInputBridge::Get().IsKeyboardShown());
        EXPECT_FALSE(TextInputBridge::Get().CheckInputText()) << "the mark is not left for the next screen";
        // Closes the confirmation so that the next case cannot pass on a popup left over from this
        // one.
        Click(Popup(), "CloseButton_Popup");
        EXPECT_FALSE(Shown(SceneCustomPopup::kName));
    }

    Show(SceneRubyGiftMessage::kName);
    TextInputBridge::Get().TypeText("never sent");
    Click(Message(), "CloseButton_RubyGiftMessage");
    // The update after the cancel gives a wrongly kept text or send mark the chance to open the
    // confirmation.
    UpdateMessage();
    EXPECT_FALSE(Shown(SceneRubyGiftMessage::kName));
    EXPECT_FALSE(Shown(SceneCustomPopup::kName)) << "cancelling opens no confirmation";
    EXPECT_FALSE(TextInputBridge::Get().IsKeyboardShown());
    EXPECT_TRUE(recorder.popups.empty());
}

TEST_F(RubyGiftScreens, TheConfirmationAsksTheStoreForTheGiftProductAndStaysOpenBehindItsFailurePopup) {
    TownObject& host = VisitFriend(20002);
    host.nickname = "Lumi";
    store.billingItems.clear();
    store.billingItems[4] = Pack(4);
    // Shop id, message and popup kind are set by hand, in place of the two earlier screens, and
    // before the popup is shown.
    Message().shopId = 4;
    // The percent signs would be taken as conversions if the message were ever used as a format
    // string.
    Message().messageText = "%s 100% for you";
    Popup().kind = SceneRubyGiftMessage::kPopupKind;
    Show(SceneCustomPopup::kName);
    EXPECT_EQ(PopupText("text"),
              FormatText(::GetText("SceneCustomPopup", 2), std::string("pack 4"), 40, std::string("Lumi")));
    // The comparison above formats its expected text from the same template, so it would still
    // pass if that template had no place for the name.
    EXPECT_NE(PopupText("text").find("Lumi"), std::string::npos);
    EXPECT_EQ(PopupText("message"), "%s 100% for you") << "the player's text is shown as written";

    Click(Popup(), "OKButton_Popup");
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_NE(recorder.popups[0].message.find("\n(-2002)purchaseByProductID: 礼物赠送， Product Id="),
              std::string::npos)
        << recorder.popups[0].message;
    // A failure closes nothing: the confirmation stays for another try or a cancel.
    EXPECT_EQ(std::ranges::find(recorder.calls, "close CustomPopup"), recorder.calls.end());
    EXPECT_TRUE(Shown(SceneCustomPopup::kName));
    EXPECT_FALSE(TandrelPlatformIOS::sharedInstance().PurchaseUnderWay()) << "the result has come";
    // Either a missing or an empty folder passes. The existence test must come first because
    // is_empty throws on a missing path.
    EXPECT_FALSE(std::filesystem::exists(folders.Documents() + "/" + PendingPurchaseFolder::kFolderName) &&
                 !std::filesystem::is_empty(folders.Documents() + "/" + PendingPurchaseFolder::kFolderName))
        << "no pending purchase is recorded";
    EXPECT_TRUE(SendQueued().empty()) << "nothing reaches the game server";

    Click(Popup(), "OKButton_Popup");
    // The recorder is not cleared between the clicks, so two popups mean one for each attempt.
    EXPECT_EQ(recorder.popups.size(), 2u) << "once its result has come, the same OK may try again";
}

}  // namespace ruby_gift_test
