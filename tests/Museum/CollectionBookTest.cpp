// The collection book on the town field against the local test server: the list's order, looks,
// counts and icons, the holding limits, the reward request and its warning, and the completion
// the collection replies hand back to the book.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Graphics/SystemFontText.h"
#include "Museum/MuseumTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/ItemCount.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UIStatic.h"
#include "support/AllFieldViewsForTests.h"
#include "support/StoreSession.h"

namespace collection_book_test {

constexpr int32_t kItemSeven = 7;

class CollectionBook : public MuseumServerTest {
protected:
    void SetUp() override {
        MuseumServerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterInventoryReplyHandlers(TestAllFieldViews());
        store.collections.clear();
        store.collectionIds.clear();
        store.collectionItems[kItemSeven].image = "collection/petal";
        OwnTown().collectionItems.clear();
        OwnTown().collectionIdList.clear();
        RewardItemList::Get().Clear();
        Book().m_iSelectedCollectionId = 0;
        Book().m_ptSavedScroll = {0, 0};
    }
    void TearDown() override {
        Book().m_iSelectedCollectionId = 0;
        RewardItemList::Get().Clear();
        MuseumServerTest::TearDown();
    }

    SceneCollection& Book() { return SceneCollection::Get(); }
    CollectionMasterRecord& AddSet(int32_t id, int32_t type, std::vector<CollectionRequirement> items,
                                   const std::string& word = "GOLD", int32_t refId = 0, int32_t cnt = 100) {
        CollectionMasterRecord& set = store.collections[id];
        set.name = "Set " + std::to_string(id);
        set.collection_type = type;
        set.reward_res_csv_type = word;
        set.reward_ref_id = refId;
        set.reward_cnt = cnt;
        for (size_t i = 0; i < items.size() && i < 3; ++i) set.items[i] = items[i];
        store.collectionIds.push_back(id);
        return set;
    }
    void Hold(int32_t itemId, int32_t count) {
        OwnTown().collectionItems[itemId] = std::make_unique<ItemCount>(ItemCount{itemId, count});
    }
    int32_t Held(int32_t itemId) {
        const auto found = OwnTown().collectionItems.find(itemId);
        return found == OwnTown().collectionItems.end() ? 0 : found->second->count;
    }
    void OpenBook() {
        recorder.calls.clear();
        Open(SceneCollection::kName);
    }
    UIScrollablePanel* List() {
        return dynamic_cast<UIScrollablePanel*>(Book().GetChild(SceneCollection::kList));
    }
    UIElement* Unit(int32_t id) {
        UIScrollablePanel* list = List();
        return list ? list->GetChild(SceneCollection::kUnitPrefix + std::to_string(id)) : nullptr;
    }
    UIElement* In(int32_t id, const std::string& name) {
        UIElement* unit = Unit(id);
        return unit ? SceneManager::FindChildByName(unit, name, true) : nullptr;
    }
    void Click(const std::string& name) { Book().MsgProc(name, kEventClick, nullptr); }
    void ClickSet(int32_t id) { Click(SceneCollection::kButtonPrefix + std::to_string(id)); }
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    // The client never asks for 21003: its reply is handed to the dispatcher as the network would.
    void Dispatch21003(const std::string& json) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(json));
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::Collection21003, tree, json);
    }
    size_t PendingPopups() { return SceneManager::Get().GetScenePopup()->PendingCount(); }
};

// Event sets stand first, unnumbered, whatever the master order; ordinary sets are numbered in list
// order and a set that cannot be completed takes the disabled look.
TEST_F(CollectionBook, EventSetsComeFirstAndOnlyOrdinarySetsAreNumbered) {
    Hold(8001, 2);
    AddSet(1, 0, {{4, 8001, 1}});
    AddSet(2, 1, {{4, 8001, 5}});
    AddSet(3, 0, {{4, 8001, 9}});
    AddSet(4, 1, {{4, 8001, 1}});
    OpenBook();
    ASSERT_NE(List(), nullptr);
    std::vector<UIElement*> units;
    List()->GetChildren(units);
    std::vector<std::string> names;
    for (const UIElement* unit : units) names.push_back(unit->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"pnl_collection_item_2", "pnl_collection_item_4",
                                               "pnl_collection_item_1", "pnl_collection_item_3"}));
    struct Look {
        int32_t id;
        const char* index;  // "" for an event unit
        bool pressLook;
    };
    const Look looks[] = {{2, "", false}, {4, "", true}, {1, "1", true}, {3, "2", false}};
    int32_t y = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.id);
        UIElement* unit = Unit(look.id);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetTag(), unit->GetName());
        EXPECT_EQ(unit->GetPosition().y, y);
        y += unit->GetSize().height;
        EXPECT_EQ(dynamic_cast<UIPanel*>(unit)->IsButton(), look.pressLook);
        UIElement* index = In(look.id, "txt_index");
        if (*look.index == '\0') {
            EXPECT_EQ(index, nullptr) << "an event unit has no number";
        } else {
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(index->GetText(), look.index);
        }
        UIElement* button = In(look.id, SceneCollection::kButtonPrefix + std::to_string(look.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetTag(), "btn_collection");
        EXPECT_EQ(In(look.id, "txt_title")->GetText(), "Set " + std::to_string(look.id));
    }
    EXPECT_EQ(List()->GetContentBounds().height, y);
    // The spent event set's button is greyed and loses its pressed look.
    auto* spent = dynamic_cast<UIPanelImage*>(In(2, "img_btn"));
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->GetImageName(), "2_collection\\c_14.png");
    EXPECT_FALSE(dynamic_cast<UIPanel*>(In(2, "btn_collection_item_2"))->IsButton());
}

// Icons come from the master rows. Counts read held/required; a short count gets the red backing; a text of
// four characters or more grows to the left by 14 per character past three, one less per "1" but the last.
TEST_F(CollectionBook, IconsAndCountsFollowTheRequiredItems) {
    Hold(8001, 10);
    Hold(8002, 11);
    Hold(8003, 3);
    AddSet(1, 0, {{4, 8001, 5}, {4, 8002, 12}, {4, 8003, 5}});
    AddSet(2, 0, {{6, 3001, 1}, {0, 0, 0}, {5, 0, 10}});
    AddSet(3, 0, {{4, kItemSeven, 1}, {4, 9999, 1}, {5, 3, 1}});
    OpenBook();
    // Icons come from the master rows; an id without a row keeps the template's picture.
    const std::pair<int, const char*> icons[] = {
        {0, "collection/petal"}, {1, "ui\\panel_paper.png"}, {2, "2_icon\\item_03.png"}};
    for (const auto& icon : icons) {
        const auto* image = dynamic_cast<UIPanelImage*>(In(3, "img_item_" + std::to_string(icon.first)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImageName(), icon.second);
        EXPECT_LE(image->GetSize().width, 56);
    }
    const std::unique_ptr<UIElement> probe =
        SceneManager::Get().CreateUIElement("Collection", "pnl_collection");
    struct Count {
        int slot;
        const char* text;
        int32_t growth;
        bool short_;
    };
    const Count counts[] = {{0, "10/5", 13, false}, {1, "11/12", 25, true}, {2, "3/5", 0, true}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.text);
        const std::string n = std::to_string(c.slot);
        const UIElement* plain = SceneManager::FindChildByName(probe.get(), "txt_item_" + n, true);
        ASSERT_NE(plain, nullptr);
        const int32_t width = plain->GetSize().width;
        const int32_t right = plain->GetPosition().x + width;
        UIElement* text = In(1, "txt_item_" + n);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_EQ(text->GetSize().width, width + c.growth);
        EXPECT_EQ(text->GetPosition().x + text->GetSize().width, right) << "the right edge stays";
        const auto* backing = dynamic_cast<UIPanelImage*>(In(1, "img_item_bg_" + n));
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->GetImageName() == "2_collection\\button2.png", c.short_);
    }
    // A usable item and an empty slot show no count; gold does.
    EXPECT_FALSE(In(2, "txt_item_0")->IsRender());
    EXPECT_FALSE(In(2, "img_item_bg_0")->IsRender());
    EXPECT_FALSE(In(2, "txt_item_1")->IsRender());
    EXPECT_TRUE(In(2, "txt_item_2")->IsRender());
    EXPECT_EQ(In(2, "txt_item_2")->GetText(), std::to_string(OwnTown().gold) + "/10");
}

// Counts of every length a held and a required amount can take, side by side: each count's box and its
// dark label stay clear of the count before them (the first one of its own icon's left edge), and the
// text, written smaller when it must, stays inside its box. "5/1" beside "37475/500" had the long
// count's label drawn over the short one.
TEST_F(CollectionBook, CountsOfEveryLengthStayInTheirOwnBoxesApart) {
    // The counts are measured in the font the game draws them in.
    const std::string font = AppConfig::Get().GetString("system_font");
    AppConfig::Get().Set("system_font", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    struct FontBack {
        std::string font;
        ~FontBack() {
            AppConfig::Get().Set("system_font", font);
            SystemFontText::Clear();
        }
    } back{font};
    const int32_t amounts[] = {1, 9, 12, 500, 37475, 123456, 9999999, 12345678, 999999999, 2147483647};
    std::vector<int32_t> ids;
    int32_t item = 9100;
    int32_t set = 1;
    for (const int32_t held : amounts) {
        for (const int32_t required : amounts) {
            std::vector<CollectionRequirement> slots;
            // The count before a long one is short, and the one after it long, so each meets both.
            const int32_t heldBefore = (item % 3) + 1;
            Hold(item, heldBefore);
            slots.push_back({4, item++, 1});
            Hold(item, held);
            slots.push_back({4, item++, required});
            Hold(item, required);
            slots.push_back({4, item++, held});
            AddSet(set, 0, slots);
            ids.push_back(set++);
        }
    }
    OpenBook();
    for (const int32_t id : ids) {
        UIElement* unit = Unit(id);
        ASSERT_NE(unit, nullptr);
        const int32_t origin = unit->GetAbsolutePosition().x;
        int32_t bound = In(id, "img_item_0")->GetAbsolutePosition().x - origin;
        for (int32_t slot = 0; slot < 3; ++slot) {
            const std::string n = std::to_string(slot);
            auto* text = dynamic_cast<UIStatic*>(In(id, "txt_item_" + n));
            const UIElement* label = In(id, "img_item_bg_" + n);
            ASSERT_NE(text, nullptr);
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(text->GetText());
            const int32_t left = text->GetAbsolutePosition().x - origin;
            const int32_t right = left + text->GetSize().width;
            const int32_t labelLeft = label->GetAbsolutePosition().x - origin;
            EXPECT_GE(left, bound) << "the count's box reaches the one before it";
            EXPECT_GE(labelLeft, bound) << "the count's label reaches the one before it";
            ASSERT_GT(text->GetTextWidth(), 0);
            EXPECT_LE(text->GetTextWidth(), text->GetSize().width) << "the figures run past their box";
            EXPECT_GE(text->GetFontSize(), SceneCollection::kSmallestCountFont);
            bound = std::max(right, labelLeft + label->GetSize().width) + 1;
        }
    }
}

TEST(CollectionBookMeasures, IconsShrinkAlongTheirLongerSideAndFieldObjectsToFourFifths) {
    struct Case {
        UISize box, icon;
        bool field;
        UISize expected;
    };
    const Case cases[] = {
        {{100, 100}, {200, 100}, false, {100, 50}}, {{100, 100}, {50, 50}, false, {50, 50}},
        {{100, 100}, {50, 50}, true, {40, 40}},     {{100, 100}, {100, 300}, false, {33, 100}},
        {{100, 100}, {200, 100}, true, {80, 40}},
    };
    for (const Case& c : cases) {
        const UISize got = SceneCollection::FitIconSize(c.box, c.icon, c.field);
        EXPECT_EQ(got.width, c.expected.width) << c.icon.width << "x" << c.icon.height;
        EXPECT_EQ(got.height, c.expected.height) << c.icon.width << "x" << c.icon.height;
    }
    struct Width {
        const char* text;
        int32_t expected;
    };
    const Width widths[] = {{"3/5", 58}, {"10/5", 71}, {"11/12", 83}, {"99/99", 86}, {"5/11", 71}};
    for (const Width& w : widths)
        EXPECT_EQ(SceneCollection::CountTextWidth(58, w.text), w.expected) << w.text;
}

// The limits per reward word; an item the town holds none of counts as 0 held, so a reward past
// the cap warns all the same; sums do not wrap.
TEST_F(CollectionBook, EachRewardWordHasItsLimit) {
    TownObject& own = OwnTown();
    GameConstants& caps = GameStateManager::Get().constants;
    caps.MAX_ITEM_CNT_COLLECTION = 50;
    caps.MAX_ITEM_CNT_FIELD_OBJECT = 99;
    caps.MAX_ITEM_CNT_DRAGON_BALL = 20;
    caps.MAX_ITEM_CNT_USABLE_ITEM_NORMAL = 30;
    own.gold = 999999000;
    own.cash = 99990;
    own.hearts = 5;
    own.dragonBalls.clear();
    Hold(8001, 45);
    struct Case {
        const char* word;
        int32_t refId;
        int32_t cnt;
        bool within;
        std::string message;
    };
    const Case cases[] = {
        {"GOLD", 0, 999, true, ""},
        {"GOLD", 0, 1000, false, GetText("SceneCollection.0002")},
        {"GOLD", 0, 2147483647, false, GetText("SceneCollection.0002")},
        {"CASH", 1, 10, false, GetText("SceneCollection.0003")},
        {"CASH", 1, 9, true, ""},
        {"HEART", 3, 9999994, true, ""},
        {"HEART", 3, 9999995, false, GetText("SceneCollection.0004")},
        {"ENERGY", 2, 2147483647, true, ""},
        {"COLLECTION_ITEM", 8001, 5, true, ""},
        {"COLLECTION_ITEM", 8001, 6, false, GetText("SceneCollection.0006")},
        {"COLLECTION_ITEM", 8002, 51, false, GetText("SceneCollection.0006")},
        {"FOBJECT", 987654, 100, false, ""},
        {"FOBJECT", 987654, 99, true, ""},
        {"USABLE_ITEM", 987655, 31, false, ""},
        {"DRAGON_BALL", 7001, 21, false, store.dragonBalls[7001].name},
        {"DRAGON_BALL", 7001, 20, true, ""},
        {"BALL1", 7001, 21, false, store.dragonBalls[7001].name},
        {"NPC", 1, 2147483647, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.cnt));
        store.collections.clear();
        AddSet(1, 0, {}, c.word, c.refId, c.cnt);
        std::string message = "untouched";
        EXPECT_EQ(SceneCollection::CheckRewardLimit(1, message), c.within);
        EXPECT_EQ(message, c.within ? "untouched" : c.message);
    }
    own.level = store.maxTownLevel;
    store.collections.clear();
    AddSet(1, 0, {}, "TOWN_XP", 0, 1);
    std::string message;
    EXPECT_FALSE(SceneCollection::CheckRewardLimit(1, message));
    EXPECT_EQ(message, GetText("SceneCollection.0005"));
    std::string none;
    EXPECT_TRUE(SceneCollection::CheckRewardLimit(424242, none)) << "a set the master data lacks";
}

// A completable set's button sends one collection/reward {"i"} and only then waits on "Loading"; a
// set that cannot be completed sends nothing. A reward past a limit asks first: its second button
// only closes the popup, its first sends the request.
TEST_F(CollectionBook, TheButtonAsksForTheRewardAndALimitAsksFirst) {
    Hold(8001, 3);
    AddSet(9001, 0, {{4, 8001, 2}});
    AddSet(9002, 0, {{4, 8001, 9}});
    AddSet(9003, 0, {{4, 8001, 1}}, "CASH", 1, 100000);
    OpenBook();
    AnswerEntryRequests();
    ClickSet(9002);
    EXPECT_FALSE(Called("open Loading"));
    EXPECT_TRUE(SendQueued().empty());

    ClickSet(9001);
    EXPECT_TRUE(Called("open Loading"));
    EXPECT_EQ(Book().m_iSelectedCollectionId, 9001);
    server.QueueReply("collection", "reward", R"({"S":-3})");
    std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"collection/reward"}));
    EXPECT_EQ(log[0].Field("j"), R"({"i":9001})");

    recorder.calls.clear();
    server.Clear();
    const size_t before = PendingPopups();
    ClickSet(9003);
    ASSERT_EQ(PendingPopups(), before + 1);
    const PopupRequest& asked = SceneManager::Get().GetScenePopup()->Pending().back();
    const std::string limit = GetText("SceneCollection.0003");
    EXPECT_EQ(asked.message, FormatTextLimited(SceneCollection::kWarningLimit,
                                               GetText("SceneCollection.0000"), limit, limit));
    ASSERT_EQ(asked.buttons.size(), 2u);
    EXPECT_EQ(asked.buttons[0].target, SceneCollection::kName);
    EXPECT_EQ(asked.buttons[0].command, "GetReward");
    EXPECT_TRUE(asked.buttons[1].target.empty());
    EXPECT_TRUE(asked.buttons[1].command.empty());
    EXPECT_FALSE(Called("open Loading"));
    EXPECT_TRUE(SendQueued().empty()) << "the warning sends nothing by itself";

    Book().OnPopupResult("GetReward");
    EXPECT_TRUE(Called("open Loading"));
    server.QueueReply("collection", "reward", R"({"S":-3})");
    log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Field("j"), R"({"i":9003})");
}

// A reply 21002 for a set of two of item 7 and 100 gold: two of item 7 leave, the gold comes with
// the status array, the book is rebuilt at the saved offset and the popup shows reward_cnt of a
// field object while the town gains that many.
TEST_F(CollectionBook, ASuccessTakesTheItemsRebuildsAtTheSameOffsetAndShowsTheReward) {
    Hold(kItemSeven, 3);
    const int32_t fieldObject = store.fieldObjects.begin()->first;
    for (int32_t id = 1; id <= 6; ++id) AddSet(id, 0, {{4, 8003, 1}});
    AddSet(9001, 0, {{4, kItemSeven, 2}, {5, 0, 100}}, "FOBJECT", fieldObject, 3);
    OpenBook();
    List()->SetContentBounds(0, 0, 0, 2000);
    List()->SetScrollOffset(0, 300);
    const int32_t before = [&] {
        const auto found = OwnTown().items.find(fieldObject);
        return found == OwnTown().items.end() ? 0 : found->second->count;
    }();
    ClickSet(9001);
    EXPECT_EQ(Book().m_ptSavedScroll.y, 300);
    const UIScrollablePanel* old = List();
    server.QueueReply("collection", "reward", R"({"S":0,"D":{"T":[5,120,4900,50,20,100,-1,1,0]}})");
    SendQueued();
    EXPECT_EQ(Held(kItemSeven), 1);
    EXPECT_EQ(OwnTown().gold, 4900);
    EXPECT_EQ(OwnTown().items.at(fieldObject)->count, before + 3);
    ASSERT_NE(List(), nullptr);
    EXPECT_NE(List(), old) << "the list is built anew";
    EXPECT_EQ(List()->GetScrollOffset().y, 300);
    EXPECT_EQ(Unit(9001)->GetName(), "pnl_collection_item_9001");
    EXPECT_FALSE(dynamic_cast<UIPanel*>(Unit(9001))->IsButton()) << "one of item 7 left: disabled look";
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->kind, RewardItemList::kFieldObject);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 3);
    EXPECT_TRUE(Called("open TreasureCompletePopup"));
}

// A reply 21002 for a set of two of item 7 and one of item 8003 while the bag holds one of each
// (another device took the other 7): the server took the items and granted the reward, so the bag
// gives up what it holds of each, the book is rebuilt and the popup shows the reward, where the
// design stops at the first item it cannot take and shows nothing of the reward the store gave.
TEST_F(CollectionBook, AnItemTheBagNoLongerHoldsStillLetsTheGrantedRewardShow) {
    constexpr int32_t kItemEight = 8003;
    Hold(kItemSeven, 1);
    Hold(kItemEight, 1);
    const int32_t fieldObject = store.fieldObjects.begin()->first;
    const auto held = [this](int32_t id) {
        const auto found = OwnTown().items.find(id);
        return found == OwnTown().items.end() ? 0 : found->second->count;
    };
    const int32_t before = held(fieldObject);
    AddSet(9001, 0, {{4, kItemSeven, 2}, {4, kItemEight, 1}}, "FOBJECT", fieldObject, 1);
    OpenBook();
    Book().m_iSelectedCollectionId = 9001;  // as the tap on the set left it
    const UIScrollablePanel* old = List();
    const std::string json = R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0]}})";
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(json));
    ServerMessageHandler::Get().DispatchResponse(ProtocolId::CollectionReward, reply, json);
    EXPECT_EQ(Held(kItemSeven), 0);
    EXPECT_EQ(Held(kItemEight), 0) << "the items after the one it could not take leave too";
    EXPECT_EQ(held(fieldObject), before + 1);
    EXPECT_NE(List(), old) << "the book is rebuilt";
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 1);
    EXPECT_TRUE(Called("open TreasureCompletePopup"));
}

// Reply 21003 grants the selected set again without taking its items. The popup lists what the town
// took, as every reward path does: a "LAIR" adds reward_cnt field objects, packs past the bag's cap
// are listed as the bag kept them, and a reward the client cannot add ("NPC", "DRAGON_XP"), a
// negative count or more of a currency than a whole purse holds is logged and neither kept nor
// listed (a patched table's -5 gold and 9999 packs were listed as won); a currency reward past the
// room its purse has is listed as the part that fits, as the server books it.
TEST_F(CollectionBook, TheOtherRepliesKeepItemsAndThePopupListsWhatTheTownTook) {
    Hold(kItemSeven, 2);
    const int32_t fieldObject = store.fieldObjects.begin()->first;
    constexpr int32_t kPack = 3001;
    const auto heldItem = [this](int32_t id) {
        const auto found = OwnTown().items.find(id);
        return found == OwnTown().items.end() ? 0 : found->second->count;
    };
    struct Case {
        const char* word;
        int32_t refId;
        int32_t cnt;
        int32_t kind;    // of the listed reward
        int32_t shown;   // its count; 0: nothing listed
        int32_t itemId;  // the bag's item that grows by `shown`; 0: none
    };
    const Case cases[] = {
        {"NPC", 3, 2, RewardItemList::kNpc, 0, 0},
        {"DRAGON_XP", 0, 2, -1, 0, 0},
        {"LAIR", fieldObject, 2, RewardItemList::kFieldObject, 2, fieldObject},
        {"GOLD", 0, 2, RewardItemList::kCurrency, 2, 0},
        {"GOLD", 0, -5, RewardItemList::kCurrency, 0, 0},
        {"CASH", 0, 99999, RewardItemList::kCurrency, 99999 - 50, 0},
        {"CASH", 0, 100000, RewardItemList::kCurrency, 0, 0},
        {"USABLE_ITEM", kPack, 9999, RewardItemList::kUsableItem, 99 - heldItem(kPack), kPack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.cnt));
        store.collections.clear();
        store.collectionIds.clear();
        AddSet(9001, 0, {{4, kItemSeven, 2}}, c.word, c.refId, c.cnt);
        Book().m_iSelectedCollectionId = 9001;
        const int32_t before = c.itemId != 0 ? heldItem(c.itemId) : 0;
        RewardItemList::Get().Clear();
        recorder.calls.clear();
        Dispatch21003(R"({"S":0,"D":{"T":[5,120,4900,50,20,100,-1,1,0]}})");
        EXPECT_EQ(Held(kItemSeven), 2) << "21003 keeps the items";
        if (c.itemId != 0) {
            EXPECT_EQ(heldItem(c.itemId) - before, c.shown);
        }
        if (c.shown == 0) {
            EXPECT_EQ(RewardItemList::Get().Size(), 0);
            EXPECT_FALSE(Called("open TreasureCompletePopup")) << "no empty list";
            continue;
        }
        ASSERT_EQ(RewardItemList::Get().Size(), 1);
        EXPECT_EQ(RewardItemList::Get().Get(0)->kind, c.kind);
        EXPECT_EQ(RewardItemList::Get().Get(0)->count, c.shown);
        EXPECT_TRUE(Called("open TreasureCompletePopup"));
    }
    // Before any tap the id names no set: nothing is shown.
    Book().m_iSelectedCollectionId = 0;
    recorder.calls.clear();
    Dispatch21003(R"({"S":0,"D":{}})");
    EXPECT_FALSE(Called("open TreasureCompletePopup"));
    Book().m_iSelectedCollectionId = 9001;
    Dispatch21003(R"({"S":-3})");
    EXPECT_FALSE(Called("open TreasureCompletePopup")) << "a refusal completes nothing";
    EXPECT_TRUE(Called("close Loading"));
}

// The reward as the local server grants it, read from its store: reward_cnt of an item (the book once
// took one while the popup showed 3), a "LAIR" as that many field objects, a currency, and nothing
// for an "NPC" or "DRAGON_XP". The server's own reply completes the set on the client, and the popup
// lists what the store gained, no more and no less, as the bag does.
TEST_F(CollectionBook, ThePopupShowsWhatTheServersStoreGained) {
    constexpr int32_t kFence = 1006;
    constexpr int32_t kLairClass = 1001;
    constexpr int32_t kPack = 3001;
    struct Case {
        int32_t set;
        const char* word;
        int32_t refId;
        int32_t cnt;
        int32_t storeKind;  // the store's inventory kind that gains; 0: the purse's rubies; -1: nothing
    };
    const Case cases[] = {
        {9101, "FOBJECT", kFence, 3, 1}, {9102, "LAIR", kLairClass, 2, 1}, {9103, "USABLE_ITEM", kPack, 2, 6},
        {9104, "CASH", 0, 5, 0},         {9105, "NPC", kFence, 2, -1},     {9106, "DRAGON_XP", 0, 2, -1},
    };
    const StoreDataFolder data;
    const ServerRootWith root("\"session_idle_seconds\": 86400");
    {
        std::ofstream sets(root.Path() + "/master_collection.csv", std::ios::app);
        for (const Case& c : cases)
            sets << c.set << ";0;Set;" << c.word << ";" << c.refId << ";" << c.cnt << ";1;5;5;0;10;;;;;;\n";
    }
    TestServer granting(false, data.path, 0, root.Path());
    ASSERT_TRUE(granting.Running()) << granting.ErrorOutput();
    StoreSession session{granting};
    std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const auto gained = [](const Case& c, const PropertyTree& from, const PropertyTree& to) {
        if (c.storeKind == 0) return StatusSlots(to)[3] - StatusSlots(from)[3];
        const int32_t kind = c.storeKind < 0 ? 1 : c.storeKind;
        return ::Held(to, kind, c.refId) - ::Held(from, kind, c.refId);
    };
    const auto bag = [this](int32_t id) {
        const auto found = OwnTown().items.find(id);
        return found == OwnTown().items.end() ? 0 : found->second->count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        AddSet(c.set, 0, {{5, 0, 10}}, c.word, c.refId, c.cnt);
        Book().m_iSelectedCollectionId = c.set;  // as the tap on the set leaves it
        RewardItemList::Get().Clear();
        recorder.calls.clear();
        const int32_t held = bag(c.refId);
        std::unique_ptr<PropertyTree> reply =
            session.Send("collection", "reward", R"({"i":)" + std::to_string(c.set) + "}");
        ASSERT_NE(reply, nullptr);
        ASSERT_EQ(reply->GetInt("S"), 0);
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::CollectionReward, *reply, "");
        std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        const int32_t given = gained(c, *before, *after);
        EXPECT_EQ(given, c.storeKind < 0 ? 0 : c.cnt) << "the store";
        if (given == 0) {
            EXPECT_EQ(RewardItemList::Get().Size(), 0);
            EXPECT_FALSE(Called("open TreasureCompletePopup"));
        } else {
            ASSERT_EQ(RewardItemList::Get().Size(), 1);
            EXPECT_EQ(RewardItemList::Get().Get(0)->count, given) << "the popup";
            EXPECT_TRUE(Called("open TreasureCompletePopup"));
        }
        if (c.storeKind > 0) {
            EXPECT_EQ(bag(c.refId) - held, given) << "the bag";
        }
        before = std::move(after);
    }
}

}  // namespace collection_book_test
