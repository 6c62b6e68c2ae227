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
#include "UI/UIPanelImage9Pieces.h"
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

namespace {

// Each line rule of the check named on a text that breaks it, and none on one that keeps it.
TEST_F(TextLayoutCheckTest, LinesStartAndEndAsChineseIsSetAndStandAsSingleLinesWould) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // empty: clean
    } cases[] = {
        {"a full stop alone on a line", "从3个增加到5个\n。", "with closing punctuation"},
        {"a comma starting a line", "金币1000个\n，能量包1个", "with closing punctuation"},
        {"an opening bracket ending a line", "巢穴升级（\n完成）", "with opening punctuation"},
        {"broken as Chinese is set", "从3个增加\n到5个。", ""},
        {"a question ending in a stub", "无法跳过战斗。要去商店购买宝石\n吗？", "ends in the stub line"},
        {"a question ending in a line", "无法跳过战斗。要去商店购买\n宝石吗？", ""},
        {"a figure on a line of its own", "升级奖励金币\n50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPanel root("root");
        root.SetSize(kWidth, kHeight);
        AddText(root, "msg", c.text, {10, 10, 300, 60}, 1);
        const std::vector<std::string> faults = FaultsAfterDrawing(root);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }

    // Lines of a centred text drawn flush left (a block centred, its lines not) are named; the same
    // lines each centred are clean.
    ShownText text{"root/msg", "龙龙龙龙\n龙", 60, 10, 140, 50, 200, 0, 1, {}};
    text.lines = {{60, 10, 80, 20}, {60, 30, 20, 20}};
    const std::vector<std::string> flushLeft = LineFaults(text);
    ASSERT_EQ(flushLeft.size(), 1u);
    EXPECT_NE(flushLeft.front().find("line 2 starts at x 60, a single line there at 90"), std::string::npos)
        << flushLeft.front();
    text.lines[1].x = 90;
    EXPECT_TRUE(LineFaults(text).empty());
    text.align = 0;
    text.lines = {{0, 10, 80, 20}, {0, 30, 20, 20}};
    EXPECT_TRUE(LineFaults(text).empty()) << "left-aligned lines all start at the box's edge";
}

// A button partly off the screen is named; one wholly inside, or parked wholly outside until it
// slides in, is not. A button is judged where it is drawn, an opening popup's scale included.
TEST_F(TextLayoutCheckTest, EveryButtonLiesInsideTheScreen) {
    struct Case {
        const char* what;
        UIRect box;
        float scale;
        bool fault;
    } cases[] = {
        {"inside", {250, 10, 60, 30}, 1.0f, false},
        {"past the right edge", {280, 10, 60, 30}, 1.0f, true},
        {"below the bottom", {10, 220, 60, 30}, 1.0f, true},
        {"parked beside the screen", {330, 10, 60, 30}, 1.0f, false},
        {"inside only while drawn small", {270, 10, 60, 30}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPanel root("root");
        root.SetSize(kWidth, kHeight);
        auto button = std::make_unique<UIPanel>("btn_ok");
        button->SetPosition(c.box.x, c.box.y);
        button->SetSize(c.box.width, c.box.height);
        button->SetButton(true);
        button->SetDrawScale(c.scale);
        root.AddChild(std::move(button));
        const std::vector<std::string> faults = ButtonLayoutFaults(root, kWidth, kHeight);
        EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? "" : faults.front());
        EXPECT_EQ(FaultsAfterDrawing(root), faults) << "the layout check names the same";
    }
}

// A popup's frame holds its buttons as drawn: on the frame's edge while only the frame is drawn
// small (the frame widening from its corner) is a fault; frame and buttons drawn small together are
// not.
TEST_F(TextLayoutCheckTest, AFrameHoldsItsButtonsAsDrawn) {
    UIPanel root("root");
    root.SetSize(kWidth, kHeight);
    auto frame = std::make_unique<UIPanel>("Background_Popup");
    frame->SetPosition(40, 40);
    frame->SetSize(200, 120);
    auto button = std::make_unique<UIPanel>("btn_single");
    button->SetPosition(60, 80);
    button->SetSize(80, 30);
    button->SetButton(true);
    frame->AddChild(std::move(button));
    UIPanel* held = frame.get();
    root.AddChild(std::move(frame));
    int buttons = 0;
    EXPECT_TRUE(ButtonsOutsideFrame(root, *held, buttons).empty());
    EXPECT_EQ(buttons, 1);
    held->SetDrawScale(0.9f);
    EXPECT_TRUE(ButtonsOutsideFrame(root, *held, buttons).empty()) << "drawn small whole";
    held->SetDrawScale(1.0f);
    held->SetSize(180, 100);  // the frame alone shrunk from its top-left corner
    const std::vector<std::string> faults = ButtonsOutsideFrame(root, *held, buttons);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("btn_single"), std::string::npos) << faults.front();
}

// Framed boxes nest or stand apart: a tile across a panel's edge is named, whether it is the
// panel's own child or a widget beside it; one inside, one clear of the panel, or one whose
// overhang a clipping panel cuts away is not.
TEST_F(TextLayoutCheckTest, AFrameAcrossAnotherFramesEdgeIsNamed) {
    struct Case {
        const char* what;
        UIRect tile;
        bool child;    // the tile a child of the panel (else a sibling drawn after it)
        bool clipped;  // the panel clips what it holds
        bool fault;
    } cases[] = {
        {"inside the panel", {60, 60, 40, 40}, false, false, false},
        {"clear of the panel", {250, 200, 40, 30}, false, false, false},
        {"on the panel's bottom edge", {100, 150, 40, 40}, false, false, true},
        {"a child past its panel's left edge", {-20, 20, 40, 40}, true, false, true},
        {"a child whose overhang is clipped away", {-20, 20, 40, 40}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPanel root("root");
        root.SetSize(kWidth, kHeight);
        auto panel = std::make_unique<UIPanelImage9Pieces>("Background_Panel");
        panel->SetPosition(40, 40);
        panel->SetSize(200, 130);
        panel->SetClipping(c.clipped);
        auto tile = std::make_unique<UIPanelImage9Pieces>("Unit_Tile");
        tile->SetPosition(c.tile.x, c.tile.y);
        tile->SetSize(c.tile.width, c.tile.height);
        UIPanel* held = panel.get();
        root.AddChild(std::move(panel));
        (c.child ? *held : root).AddChild(std::move(tile));
        int frames = 0;
        const std::vector<std::string> faults = FramesAcrossEdges(root, frames);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? "" : faults.front());
        if (!faults.empty()) {
            EXPECT_NE(faults.front().find("Unit_Tile"), std::string::npos) << faults.front();
        }
    }
}

}  // namespace
