// The layout check the screen tests rely on, shown to find each kind of fault in a small drawn tree
// (and none in a clean one), so that a clean screen means the texts really are laid out well.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "Graphics/SystemFontText.h"
#include "UI/UIPanel.h"
#include "UI/UIStaticSystemFont.h"
#include "UITestSupport.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"
#include "support/TextLayoutCheck.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

class TextLayoutCheckTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        REQUIRE_GL_CONTEXT(kWidth, kHeight);
        // The sample bundle's settings name the system font.
        std::filesystem::copy_file(SourceAssetsFolder() + "/app_config.json",
                                   folders_.Bundle() + "/app_config.json");
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
    }
    void TearDown() override {
        SystemFontText::Clear();
        UITest::TearDown();
    }

    UIElement* AddText(UIPanel& parent, const std::string& name, const std::string& text, UIRect box,
                       int32_t align = 0) {
        auto made = std::make_unique<UIStaticSystemFont>(name);
        made->SetPosition(box.x, box.y);
        made->SetSize(box.width, box.height);
        made->SetFontSize(16);
        made->SetAlign(align);
        made->SetText(text);
        UIElement* added = made.get();
        parent.AddChild(std::move(made));
        return added;
    }
    std::vector<std::string> FaultsAfterDrawing(UIPanel& root) {
        GlTestContext::DrawWidgetTree(
            root, "TextLayoutCheckTest." +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        return TextLayoutFaults(root, kWidth, kHeight);
    }
};

TEST_F(TextLayoutCheckTest, TextsSideBySideInTheirBoxesAreClean) {
    UIPanel root("root");
    root.SetSize(kWidth, kHeight);
    AddText(root, "left", "金币", {10, 10, 100, 24});
    AddText(root, "right", "红宝石", {120, 10, 100, 24}, 2);
    AddText(root, "below", "设置", {10, 40, 100, 24}, 1);
    EXPECT_EQ(ShownTexts(root).size(), 3u);
    EXPECT_TRUE(FaultsAfterDrawing(root).empty());
}

TEST_F(TextLayoutCheckTest, EachKindOfFaultIsNamed) {
    struct Case {
        const char* what;
        UIRect first, second;
        const char* expected;
    } cases[] = {
        {"a price running into its label", {10, 10, 30, 24}, {44, 10, 60, 24}, "px wide in a box of 30"},
        {"two texts on one spot", {10, 10, 100, 24}, {30, 14, 100, 24}, "overlaps"},
        {"a label past the right edge", {10, 10, 100, 24}, {290, 40, 100, 24}, "reaches past the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPanel root("root");
        root.SetSize(kWidth, kHeight);
        AddText(root, "first", "33787完成", c.first);
        AddText(root, "second", "完成任务", c.second);
        const std::vector<std::string> faults = FaultsAfterDrawing(root);
        ASSERT_FALSE(faults.empty());
        bool named = false;
        for (const std::string& fault : faults) named = named || fault.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << faults.front();
    }
}

TEST_F(TextLayoutCheckTest, HiddenClippedAwayAndCoveredTextsAreNotShown) {
    UIPanel root("root");
    root.SetSize(kWidth, kHeight);
    AddText(root, "shown", "金币", {10, 10, 100, 24});
    AddText(root, "hidden", "金币", {10, 10, 100, 24})->SetRender(false);
    auto list = std::make_unique<UIPanel>("list");
    list->SetPosition(0, 100);
    list->SetSize(kWidth, 40);
    list->SetClipping(true);
    AddText(*list, "scrolled_away", "金币", {10, 60, 100, 24});
    root.AddChild(std::move(list));
    AddText(root, "under_a_panel", "金币", {10, 200, 100, 24});
    auto cover = std::make_unique<UIPanel>("cover");
    cover->SetPosition(0, 190);
    cover->SetSize(kWidth, 50);
    cover->SetFill(true);
    root.AddChild(std::move(cover));
    EXPECT_TRUE(FaultsAfterDrawing(root).empty());
    ASSERT_EQ(ShownTexts(root).size(), 1u);
    EXPECT_EQ(ShownTexts(root).front().path, "root/shown");
}

// A notice parked beside the screen until it slides in is not seen; once any of it comes onto the
// screen while it does not fit, it reaches past the edge.
TEST_F(TextLayoutCheckTest, OnlyATextPartlyOnTheScreenReachesPastIt) {
    struct Case {
        const char* what;
        UIRect box;
        bool fault;
    } cases[] = {
        {"parked right of the screen", {kWidth, 40, 100, 24}, false},
        {"parked above the screen", {10, -60, 100, 24}, false},
        {"its first letter on the screen", {kWidth - 10, 40, 100, 24}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPanel root("root");
        root.SetSize(kWidth, kHeight);
        AddText(root, "notice", "收藏", c.box);
        EXPECT_EQ(!FaultsAfterDrawing(root).empty(), c.fault);
    }
}

}  // namespace
