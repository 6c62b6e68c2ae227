// The reward list and the item boxes drawn from the bundle's "pnl_item" of "UtilityUI3".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/ResourceFolders.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "UI/UITemplateStore.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

// These tests check three things about the reward list: how entries are stored, how one entry is
// drawn into an item box, and how an image is fitted to a panel. The list is a singleton, so it is
// cleared before and after each test. Drawing changes a box for good, by taking children out and
// by moving or widening others, so each drawn case starts from a new box made from the template.
// Positions are therefore noted before the draw and compared after it.
class RewardItemListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bundle has to be set first, because the templates are loaded from it.
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(UITemplateStore::Get().Load());
        RewardItemList::Get().Clear();
    }
    void TearDown() override {
        RewardItemList::Get().Clear();
        UITemplateStore::Get().Clear();
    }

    // Gives the caller a box of its own. The cast is checked before the pointer is released: if
    // the template is not a panel, the first owner still holds the element and frees it, and the
    // result is null.
    static std::unique_ptr<UIPanel> NewBox() {
        std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_item");
        auto* panel = dynamic_cast<UIPanel*>(made.get());
        if (panel == nullptr) return nullptr;
        made.release();
        return std::unique_ptr<UIPanel>(panel);
    }
    // A child that was taken out and one that is only hidden both give false. Where the difference
    // matters, the tests ask GetChild for null instead.
    static bool Shown(const UIPanel& box, const char* child) {
        const UIElement* found = box.GetChild(child);
        return found != nullptr && found->IsRender();
    }
};

// Each word is added with id 7. The four currency words drop that id and store their own, 0 to 3,
// under kind 5, while the other known words keep the 7. Matching is exact, so "gold" in small
// letters and "GOLD " with a space are unknown.
TEST_F(RewardItemListTest, KindWordsGiveTheirKindAndCurrencyIds) {
    const struct {
        const char* word;
        int32_t kind;
        int32_t id;  // stored id for the given id 7
    } cases[] = {
        {"GOLD", 5, 0},
        {"CASH", 5, 1},
        {"ENERGY", 5, 2},
        {"HEART", 5, 3},
        {"TOWN_XP", 11, 7},
        {"NPC", 2, 7},
        {"BALL1", 3, 7},
        {"BALL2", 3, 7},
        {"FOBJECT", 1, 7},
        {"LAIR", 1, 7},
        {"COLLECTION_ITEM", 4, 7},
        {"USABLE_ITEM", 6, 7},
        {"gold", -1, -1},
        {"GOLD ", -1, -1},
        {"", -1, -1},
    };
    RewardItemList& list = RewardItemList::Get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Without this, index 0 would still be the first case's entry.
        list.Clear();
        list.AddByKindName(c.word, 7, 3);
        // An unknown word is stored too, with kind and id -1, so the list still grows by one.
        ASSERT_EQ(list.Size(), 1);
        EXPECT_EQ(list.Get(0)->kind, c.kind);
        EXPECT_EQ(list.Get(0)->id, c.id);
        EXPECT_EQ(list.Get(0)->count, 3) << "the count is stored unchanged";
        EXPECT_EQ(list.Get(0)->race, 0);
    }
}

// Valid indexes run from 0 to Size() - 1. With two entries both -1 and 2 give null, and after
// Clear index 0 does too, so a caller can walk off the end without a crash.
TEST_F(RewardItemListTest, EntriesKeepTheirOrderAndLookAndOutsideIndexesGiveNull) {
    RewardItemList& list = RewardItemList::Get();
    list.Add(3, 7, 3);
    RewardItemList::Costume look{};
    look[4] = 9;
    look[11] = 2;
    list.AddWithLook(13, 0, 1, look, 1, 5);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list.Get(0)->kind, 3);
    // The plain Add gives an entry the zeroed look, so nothing carries over from another entry.
    EXPECT_EQ(list.Get(0)->costume, RewardItemList::Costume{});
    EXPECT_EQ(list.Get(1)->costume, look);
    EXPECT_EQ(list.Get(1)->race, 1);
    EXPECT_EQ(list.Get(1)->level, 5);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(2), nullptr);
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
}

TEST_F(RewardItemListTest, GoldShowsItsAmountWithoutBadgeAndTheObjectBoxIsTakenOut) {
    std::unique_ptr<UIPanel> box = NewBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetChild("ani_item"), nullptr) << "every item box has its sprite box";
    // Currency is written out in its own text, so the count badge stays off even for 1500. The
    // last of the three flags is false here and NewImage_item shows; the badge test passes true
    // and finds it hidden.
    RewardItemList::Get().SetItemBoxImage(box.get(), 5, 0, 1500, false, false, false, nullptr, -1, -1, 1.0f);
    ASSERT_TRUE(Shown(*box, "txt_currency"));
    EXPECT_EQ(box->GetChild("txt_currency")->GetText(), "1500") << "a decimal amount, no separators";
    EXPECT_FALSE(Shown(*box, "img_count_bg"));
    EXPECT_FALSE(Shown(*box, "txt_count"));
    EXPECT_FALSE(Shown(*box, "ani_item"));
    // The object box is removed, while the sprite box is only hidden.
    EXPECT_EQ(box->GetChild("ibox_item"), nullptr);
    EXPECT_TRUE(Shown(*box, "NewImage_item"));
}

// The numbers fit this rule: each character before the last adds 14 pixels, or 13 if it is a 1. So
// 25 adds 14, 100 adds 13 + 14 = 27 and 111 adds 13 + 13 = 26. The badge shows from a count of 2
// up. For -5 the minus sign adds 14 although the badge is hidden, and a count hidden by the flag
// adds nothing.
TEST_F(RewardItemListTest, TheBadgeWidensPerDigitLessOnePerLeadingOne) {
    const struct {
        int32_t count;
        bool hideCount;
        bool shown;
        int32_t wider;
    } cases[] = {
        {1, false, false, 0},  {2, false, true, 0},    {10, false, true, 13},  {12, false, true, 13},
        {25, false, true, 14}, {100, false, true, 27}, {111, false, true, 26}, {12, true, false, 0},
        {0, false, false, 0},  {-5, false, false, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::unique_ptr<UIPanel> box = NewBox();
        ASSERT_NE(box, nullptr);
        const UIElement* badge = box->GetChild("img_count_bg");
        ASSERT_NE(badge, nullptr);
        // Size and place are copied before the draw, since the badge itself is changed by it.
        const UISize size = badge->GetSize();
        const UIPoint at = badge->GetPosition();
        RewardItemList::Get().SetItemBoxImage(box.get(), 6, 999, c.count, c.hideCount, false, true, nullptr,
                                              -1, -1, 1.0f);
        EXPECT_EQ(Shown(*box, "img_count_bg"), c.shown);
        EXPECT_EQ(Shown(*box, "txt_count"), c.shown);
        EXPECT_EQ(badge->GetSize().width, size.width + c.wider);
        EXPECT_EQ(badge->GetSize().height, size.height);
        EXPECT_EQ(badge->GetPosition().x, at.x - c.wider) << "the right edge stays";
        EXPECT_FALSE(Shown(*box, "NewImage_item"));
    }
}

// Race 1 gives the eastern sets and race 0 the western ones. Level 5 draws the grown dragon at
// 0.7, levels 0 and 2 the hatchling at 1.25. Only the grown eastern dragon is moved 38 pixels
// left, and its sprite goes down by 20 when the fifth costume part is 3 but not when it is 0.
TEST_F(RewardItemListTest, ADragonIsDrawnWithItsLook) {
    const struct {
        int32_t race;
        int32_t level;
        int32_t costume5;
        const char* set;
        float scale;
        int32_t boxLeft;
        int32_t spriteDown;
    } cases[] = {
        {1, 5, 3, "eastern_dragon", 0.7f, 38, 20},   {1, 5, 0, "eastern_dragon", 0.7f, 38, 0},
        {1, 2, 3, "eastern_hatchling", 1.25f, 0, 0}, {0, 5, 3, "western_dragon", 0.7f, 0, 5},
        {0, 0, 0, "western_hatchling", 1.25f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " level " + std::to_string(c.level));
        std::unique_ptr<UIPanel> box = NewBox();
        ASSERT_NE(box, nullptr);
        // The same sprite box is read after the draw, so drawing must reuse it and not put a new
        // one in its place.
        auto* sprite = dynamic_cast<UISpriteBox*>(box->GetChild("ani_item"));
        ASSERT_NE(sprite, nullptr);
        const UIPoint at = sprite->GetPosition();
        RewardItem item;
        item.kind = 13;
        item.id = 0;
        item.count = 1;
        // The fifth costume part is at index 4, because the array counts from 0.
        item.costume[4] = c.costume5;
        item.race = c.race;
        item.level = c.level;
        RewardItemList::Get().SetRewardItemBoxImage(box.get(), item);
        // Both picture children are removed, so the sprite is all that draws the dragon.
        EXPECT_EQ(box->GetChild("img_item"), nullptr);
        EXPECT_EQ(box->GetChild("ibox_item"), nullptr);
        EXPECT_TRUE(sprite->IsRender());
        EXPECT_EQ(sprite->GetSprite().GetLayers().GetSetName(), c.set);
        EXPECT_FLOAT_EQ(sprite->spriteScale, c.scale);
        EXPECT_EQ(sprite->GetPosition().x, at.x - c.boxLeft);
        EXPECT_EQ(sprite->spriteOffset.y, c.spriteDown);
        EXPECT_FALSE(Shown(*box, "txt_count")) << "one dragon: no badge";
    }
}

TEST_F(RewardItemListTest, AMissingChildIsSkippedAndUnknownKindsDrawNothing) {
    for (int32_t kind : {0, 5, 6, 13, 98, 200, -1}) {
        SCOPED_TRACE(kind);
        auto bare = std::make_unique<UIPanel>("bare");
        // The panel has no children at all. Nothing is expected of it: the check is that the call
        // returns without touching a child that is not there.
        RewardItemList::Get().SetItemBoxImage(bare.get(), kind, 1, 12, false, false, false, nullptr, 0, 4,
                                              1.0f);
        std::unique_ptr<UIPanel> box = NewBox();
        ASSERT_NE(box, nullptr);
        RewardItemList::Get().SetItemBoxImageByKindName(box.get(), "NOT_A_KIND", 1, 12, nullptr, -1, -1);
        EXPECT_NE(box->GetChild("img_item"), nullptr) << "kind -1 leaves the box as built";
        EXPECT_NE(box->GetChild("ibox_item"), nullptr);
        EXPECT_FALSE(Shown(*box, "txt_count")) << "the collection book hides counts";
    }
}

// An image larger than its box is scaled down with its proportions kept, a smaller one keeps its
// size, and the returned offset centres it.
TEST_F(RewardItemListTest, AnImageIsShrunkIntoItsBoxAndCentred) {
    REQUIRE_GL_CONTEXT();
    TempFolders folders;
    // The sheet and its atlas are written to a temporary bundle first, since loading reads both
    // from there.
    WriteBundlePng(folders.Bundle(), "fit_sheet.png", PartlyOpaqueImage(512, 256, 0));
    TempFolders::Write(folders.Bundle() + "/fit.xml",
                       "<atlases><textures FILE=\"fit_sheet.png\">"
                       "<image NAME=\"fit\\wide.png\" X=\"0\" Y=\"0\" WIDTH=\"200\" HEIGHT=\"100\"/>"
                       "<image NAME=\"fit\\square.png\" X=\"200\" Y=\"0\" WIDTH=\"150\" HEIGHT=\"150\"/>"
                       "<image NAME=\"fit\\small.png\" X=\"360\" Y=\"0\" WIDTH=\"40\" HEIGHT=\"30\"/>"
                       "</textures></atlases>");
    ResourceFolders::Get().SetBundle(folders.Bundle());
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("fit.xml", "fit_test"));
    // The wide image, 200 by 100, is halved to 100 by 50 and lies (100 - 50) / 2 = 25 down. The
    // square one is fitted to the height of 120, so it is wider than its box and its x offset is
    // (100 - 120) / 2 = -10. The small one is not enlarged, and its offsets are 30 and 35.
    const struct {
        const char* image;
        UISize box;
        UISize size;
        UIPoint offset;
    } cases[] = {
        {"fit\\wide.png", {100, 100}, {100, 50}, {0, 25}},
        {"fit\\square.png", {100, 120}, {120, 120}, {-10, 0}},
        {"fit\\small.png", {100, 100}, {40, 30}, {30, 35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        UIPanelImage image("img");
        image.SetSize(c.box.width, c.box.height);
        // With the flag off no centring is asked for, and the offset is zero even for the images
        // that would need one.
        EXPECT_EQ(RewardItemList::SetPanelImageToFit(&image, c.image, false), (UIPoint{0, 0}));
        // The call before this one may have resized the panel, so the box size is set again before
        // the second fit.
        image.SetSize(c.box.width, c.box.height);
        const UIPoint offset = RewardItemList::SetPanelImageToFit(&image, c.image, true);
        EXPECT_EQ(image.GetSize(), c.size);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(image.GetImageName(), c.image);
    }
    UIPanelImage missing("img");
    missing.SetSize(64, 64);
    EXPECT_EQ(RewardItemList::SetPanelImageToFit(&missing, "fit\\none.png", true), (UIPoint{0, 0}));
    EXPECT_EQ(missing.GetSize(), (UISize{64, 64})) << "an image that cannot be found changes nothing";
    // The textures are registered outside the fixture, so they are unloaded here and do not stay
    // for later tests.
    TextureManager::UnloadKind("fit_test");
}

}  // namespace
