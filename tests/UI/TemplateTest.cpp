/*
 * Builds widgets from JSON templates and checks what comes out, from single fields up to the
 * layout rules of the stock popups. Templates are looked up by a file flag (0 for the main file, 1
 * for the tool file), a group and an element; UITemplateStore holds the parsed trees and
 * SceneManager turns them into widgets. The store is a singleton that outlives a file's contents,
 * so a test that rewrites or removes a template file clears the store before reading again. The
 * last two tests point the bundle at the source assets and read the parsed trees without building
 * widgets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "UI/SceneManager.h"
#include "UI/UIGauge.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UIStatic.h"
#include "UI/UIStaticGraphicFont.h"
#include "UI/UIStaticSystemFont.h"
#include "UI/UITemplateStore.h"
#include "UITestSupport.h"
#include "support/TempFolders.h"

namespace {
class TemplateTest : public UITest {
protected:
    SceneManager& manager() { return SceneManager::Get(); }
};
}  // namespace

TEST_F(TemplateTest, BuildsNestedWidgetsWithTheirKindsAndKeys) {
    // The returned pointer owns the whole tree; the typed pointers taken from it below only borrow
    // and stay good while it lives.
    std::unique_ptr<UIElement> frame = manager().CreateUIElement("Sample", "Frame_Sample");
    ASSERT_NE(frame, nullptr);
    auto* nine = dynamic_cast<UIPanelImage9Pieces*>(frame.get());
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->GetName(), "Frame_Sample");
    EXPECT_EQ(nine->GetImageName(), "frame.png");
    EXPECT_EQ(nine->GetBorder(), 6);
    EXPECT_EQ(nine->GetPosition(), (UIPoint{10, 20}));
    EXPECT_EQ(nine->GetSize(), (UISize{200, 100}));
    EXPECT_EQ(nine->GetColor(), (UIColor{255, 128, 0, 200}));
    EXPECT_TRUE(nine->IsButton());
    EXPECT_EQ(nine->GetTag(), "t1");

    auto* title = dynamic_cast<UIStaticSystemFont*>(nine->GetChild("txt_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Hello");
    EXPECT_EQ(title->GetFontSize(), 18);
    EXPECT_EQ(title->GetAlign(), 1);

    auto* list = dynamic_cast<UIScrollablePanel*>(nine->GetChild("spnl_list"));
    ASSERT_NE(list, nullptr) << "the \"panel\" key may name the type";
    EXPECT_EQ(list->GetContentBounds(), (UIRect{0, 0, 100, 300}));
    // The gauge sits below the scroll panel, not directly under the frame, so the search is asked
    // to go deeper than one level.
    auto* gauge = dynamic_cast<UIGauge*>(SceneManager::FindChildByName(nine, "gauge_hp", true));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->ChildCount(), 2u);
    // The frame stands at (10, 20), so the levels beneath it add (0, 30).
    EXPECT_EQ(gauge->GetAbsolutePosition(), (UIPoint{10, 50})) << "inside the scroll panel at offset 0";
}

TEST_F(TemplateTest, BuildUITemplateAddsEveryElementInOrderAndReadsTheToolFile) {
    std::filesystem::copy_file(SourceAssetsFolder() + "/lang.csv", folders_.Bundle() + "/lang.csv");
    // The table has to be read again after the copy and before the build, since the second
    // element's text comes from it.
    LocalizedTextTable::Get().Reload();
    UIPanel panel("root");
    // The result counts top-level elements only: the frame's nested title and list do not add to
    // the 2.
    EXPECT_EQ(manager().BuildUITemplate("Sample", &panel), 2);
    std::vector<UIElement*> children;
    ASSERT_EQ(panel.GetChildren(children), 2);
    EXPECT_EQ(children[0]->GetName(), "Frame_Sample");
    EXPECT_EQ(children[1]->GetName(), "Second_Sample");
    EXPECT_FALSE(children[1]->IsRender());
    EXPECT_EQ(children[1]->GetLifeTime(), 3);
    EXPECT_EQ(children[1]->GetText(), "确定") << "textKey reads lang.csv";

    std::unique_ptr<UIElement> tool = manager().CreateUIElement("Sample", "Tool_Sample", 1);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetSize().width, 7);
    // The two files are kept apart: a name found under flag 1 is not looked for there when flag 0
    // is asked.
    EXPECT_EQ(manager().CreateUIElement("Sample", "Tool_Sample", 0), nullptr);
}

TEST_F(TemplateTest, MissingGroupsElementsAndFilesGiveNullOrNothing) {
    struct Case {
        const char* group;
        // The last case names a real widget, but one nested in Frame_Sample; only a group's
        // top-level elements can be created by name.
        const char* element;
    } cases[] = {{"Nope", "Frame_Sample"}, {"Sample", "Nope"}, {"", ""}, {"Sample", "txt_title"}};
    for (const auto& c : cases)
        EXPECT_EQ(manager().CreateUIElement(c.group, c.element), nullptr) << c.group << "/" << c.element;
    // With no such group there is nothing to add, so even a null parent gives 0.
    EXPECT_EQ(manager().BuildUITemplate("Nope", nullptr), 0);

    std::remove((folders_.Bundle() + "/UITemplate.json").c_str());
    // Without this the store could go on answering from what it had already parsed.
    UITemplateStore::Get().Clear();
    UIPanel panel("root");
    EXPECT_EQ(manager().BuildUITemplate("Sample", &panel), 0);
    EXPECT_EQ(panel.ChildCount(), 0u);
}

// A cleared store reads the files again: one whose bytes are unchanged keeps the elements parsed
// before, one a patch rewrote is parsed anew, and a missing one reads as no groups.
TEST_F(TemplateTest, AClearedStoreParsesAgainOnlyTheFilesThatChanged) {
    UITemplateStore& store = UITemplateStore::Get();
    // The addresses are kept for comparison: getting the same pointer back later shows that the
    // parsed tree was reused, which equal values alone would not.
    const PropertyTree* frame = store.FindElement(0, "Sample", "Frame_Sample");
    const PropertyTree* tool = store.FindElement(1, "Sample", "Tool_Sample");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(tool, nullptr);
    store.Clear();
    EXPECT_EQ(store.FindElement(0, "Sample", "Frame_Sample"), frame) << "same bytes, same parse";

    const std::string path = folders_.Bundle() + "/UITemplate.json";
    std::remove(path.c_str());
    {
        // The inner scope closes the stream, so the text is fully written before the store reads
        // the file.
        std::ofstream file(path);
        file << R"({"Sample": [{"name": "Frame_Sample", "type": "panel", "x": 77}]})";
    }
    store.Clear();
    // The element is looked up afresh because its file changed; the old frame pointer is not used
    // from here on.
    const PropertyTree* patched = store.FindElement(0, "Sample", "Frame_Sample");
    ASSERT_NE(patched, nullptr);
    EXPECT_EQ(patched->GetInt("x"), 77) << "the rewritten file is read";
    EXPECT_EQ(store.FindElement(1, "Sample", "Tool_Sample"), tool) << "the unchanged tool file is kept";

    std::remove(path.c_str());
    // The failed load must also drop the patched group, so the count below is 0 and not the 1 from
    // before.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.ElementCount(0, "Sample"), 0);
}

TEST_F(TemplateTest, UnknownKindsAndMissingNamesGiveEmptyWidgets) {
    UIPanel panel("root");
    // Malformed top-level elements still count and still take their place, which keeps the indexes
    // below in file order.
    ASSERT_EQ(manager().BuildUITemplate("Broken", &panel), 4);
    std::vector<UIElement*> children;
    panel.GetChildren(children);

    UIElement* weird = panel.GetChild("Weird_Broken");
    ASSERT_NE(weird, nullptr) << "an unknown type keeps its name";
    EXPECT_EQ(weird->GetPosition().x, 0) << "and nothing else";
    // The cast is unchecked and relies on an unknown type being built as a plain panel.
    EXPECT_EQ(static_cast<UIPanel*>(weird)->ChildCount(), 0u);

    // With no name to search for, this one is reached by its index.
    EXPECT_EQ(children[1]->GetName(), "");
    EXPECT_EQ(children[1]->GetPosition().x, 0);

    auto* holder = static_cast<UIPanel*>(panel.GetChild("Holder_Broken"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->ChildCount(), 2u) << "a non-object child is skipped, a nameless one is empty";
    EXPECT_NE(holder->GetChild("ok_child"), nullptr);

    EXPECT_NE(panel.GetChild("Text_Broken"), nullptr) << "children under a text widget are refused";
}

// A template is a file a patch can replace: positions and sizes far outside the screen are refused
// (the widget keeps its default), so the offsets that drawing adds up stay inside int.
TEST_F(TemplateTest, PositionsAndSizesOutsideTheRangeAreRefused) {
    struct Case {
        // A JSON fragment spliced into the inner widget; the other two members are what that
        // widget should report afterwards.
        const char* fields;
        UIPoint position;
        UISize size;
    };
    // The limit is 100000 in either direction: 100000 and -100000 are kept, 100001 is refused.
    // Each field is judged alone, so a bad x beside "y": 4 gives (0, 4), and a number written as a
    // string is held to the same range.
    const Case cases[] = {
        {R"("x": 2147483647)", {0, 0}, {0, 0}},
        {R"("x": -2147483648, "y": 4)", {0, 4}, {0, 0}},
        {R"("y": 1e12)", {0, 0}, {0, 0}},
        {R"("x": "99999999999")", {0, 0}, {0, 0}},
        {R"("x": 100001, "width": 100001)", {0, 0}, {0, 0}},
        {R"("width": 2147483647, "height": 5)", {0, 0}, {0, 5}},
        {R"("x": 100000, "y": -100000, "width": 100000, "height": 3)", {100000, -100000}, {100000, 3}},
        {R"("x": -7, "y": 3)", {-7, 3}, {0, 0}},
    };
    std::string elements;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) elements += ',';
        // Each case becomes a panel at x 10 holding one static widget; case 0 is named
        // Case0_Hostile and its child gets "x": 2147483647. The index keeps the names unique, so
        // each can be created separately.
        elements += R"({"name": "Case)" + std::to_string(i) +
                    R"(_Hostile", "type": "panel", "x": 10, "children": [)" +
                    R"({"name": "inner", "type": "static", )" + cases[i].fields + "}]}";
    }
    const std::string path = folders_.Bundle() + "/UITemplate.json";
    std::remove(path.c_str());
    {
        std::ofstream file(path);
        file << R"({"Hostile": [)" << elements << "]}";
    }
    UITemplateStore::Get().Clear();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fields);
        std::unique_ptr<UIElement> outer =
            manager().CreateUIElement("Hostile", "Case" + std::to_string(i) + "_Hostile");
        ASSERT_NE(outer, nullptr);
        const UIElement* inner = static_cast<UIPanel*>(outer.get())->GetChild("inner");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->GetPosition(), cases[i].position);
        EXPECT_EQ(inner->GetSize(), cases[i].size);
        // The parent's 10 is added to the accepted value: 100010 for x 100000, and plain 10 where
        // x was refused.
        EXPECT_EQ(inner->GetAbsolutePosition().x, 10 + cases[i].position.x);
        // Nothing is compared here; drawing runs so that the offsets are really added up with the
        // largest accepted values.
        outer->Draw({0, 0});
    }
}

// The bundle's stock popups are laid out on the 960 x 640 design screen, as every other layout is:
// each top element (the frame, and the back screen across the whole width) is centred across the
// design width, so in the window a popup sits in the middle and not off to one side.
TEST_F(TemplateTest, EveryStockPopupIsCentredOnTheDesignWidth) {
    // The real assets replace the test's own bundle folder, and Load must follow so that the store
    // reads them.
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(UITemplateStore::Get().Load());
    const struct {
        int32_t flag;  // 1: the tool templates
        const char* group;
    } popups[] = {
        {0, "NormalPopup"}, {0, "WarningPopup"},    {0, "TransferPopup"}, {0, "CommonAlert"},
        {0, "Loading"},     {0, "LoadingVisit"},    {0, "TransferHelp"},  {0, "SpotDiscountConfirmPopup"},
        {0, "LoginPopup"},  {0, "SwitchUserAlert"}, {1, "ToolPopup"},
    };
    UITemplateStore& store = UITemplateStore::Get();
    for (const auto& popup : popups) {
        const int32_t count = store.ElementCount(popup.flag, popup.group);
        // An empty or misspelt group would skip the loop below and pass unnoticed.
        EXPECT_GT(count, 0) << popup.group;
        for (int32_t i = 0; i < count; ++i) {
            const PropertyTree* element = store.ElementAt(popup.flag, popup.group, i);
            ASSERT_NE(element, nullptr) << popup.group;
            // Doubling x avoids halving the width: a 400 wide frame needs x 280, as 560 + 400 =
            // 960, and a full-width one needs x 0. An odd width can never satisfy this.
            EXPECT_EQ(2 * element->GetInt("x") + element->GetInt("width"), kDesignScreenWidth)
                << popup.group << " " << element->GetString("name");
        }
    }
}

// The game's own question popups share one look: a navy frame with the gold border behind
// everything else, and the stock buttons on it. A second style (a flat box, a bare panel) reads
// as a different game's dialog.
TEST_F(TemplateTest, TheGamesQuestionPopupsShareTheOneFrameAndItsButtons) {
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(UITemplateStore::Get().Load());
    const struct {
        const char* group;
        std::vector<std::string> buttons;
    } popups[] = {
        {"NormalPopup", {"btn_single", "btn_left", "btn_right"}},
        {"CommonAlert", {"btn_ok"}},
        {"LoginPopup", {"LoginButton_LoginPopup", "CloseButton_LoginPopup"}},
        {"SwitchUserAlert", {"btn_yes", "btn_no"}},
    };
    UITemplateStore& store = UITemplateStore::Get();
    for (const auto& popup : popups) {
        // The frame is read by position as the second element, so the count is settled first.
        ASSERT_EQ(store.ElementCount(0, popup.group), 2) << popup.group;
        const PropertyTree* frame = store.ElementAt(0, popup.group, 1);
        ASSERT_NE(frame, nullptr) << popup.group;
        EXPECT_EQ(frame->GetString("type"), "image9") << popup.group;
        EXPECT_EQ(frame->GetString("image"), "popup_frame") << popup.group;
        std::vector<std::string> found;
        for (int32_t i = 0; i < frame->GetArraySize("children"); ++i) {
            const PropertyTree* child = frame->GetObject("children", i);
            // Entries that are not objects come back as null, and labels or pictures are passed
            // over; only children marked as buttons are collected.
            if (child == nullptr || !child->GetBool("button")) continue;
            found.push_back(child->GetString("name"));
            EXPECT_EQ(child->GetString("image"), "button_frame") << popup.group << " " << found.back();
        }
        // Comparing whole lists also checks order and number, so an extra, missing or swapped
        // button fails.
        EXPECT_EQ(found, popup.buttons) << popup.group;
    }
}
