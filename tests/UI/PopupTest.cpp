/*
 * Drives the message popup, the common alert and the custom popup through the scene manager, with
 * recording scenes under them. ShowBox and OpenScene queue their work, so a Frame must pass before
 * the result can be seen. A click's command is at its target scene right after the tap, and the
 * popup gets another Frame to leave the stack. Boxes asked for while one is on show wait in the
 * popup's pending list, whose count includes the shown one. The recording scene's lists of
 * commands and events tell what came through.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/LogObserver.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UITestSupport.h"

namespace {
using Names = std::vector<std::string>;

// Absolute centres of the popup buttons of the fixture layout (Background_Popup at 60,60).
constexpr UIPoint kSingle{60 + 70 + 30, 60 + 80 + 15};
// The centres come to 100 left, 160 single and 220 right, all at y 155, so a tap on one place
// misses the buttons at the other two.
constexpr UIPoint kLeft{60 + 10 + 30, 60 + 80 + 15};
constexpr UIPoint kRight{60 + 130 + 30, 60 + 80 + 15};

class PopupTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RegisterRecordingScene("Field");
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene("Field");
        Frame();
    }
    SceneManager& manager() { return SceneManager::Get(); }
    ScenePopup& popup() { return *manager().GetScenePopup(); }
    // An absent widget yields a marker text of its own, so it cannot pass for one whose text is
    // empty.
    std::string TextOf(const char* widget) {
        UIElement* found = SceneManager::FindChildByName(&popup(), widget, true);
        return found ? found->GetText() : "<missing>";
    }
    void Click(UIPoint p) { Tap(p.x, p.y); }
};
}  // namespace

TEST_F(PopupTest, OkPopupHandsItsCommandToTheTargetScene) {
    manager().ShowBox(
        {.message = "Saved", .buttons = {{.text = "OK", .target = "Field", .command = "AfterSave"}}});
    EXPECT_FALSE(manager().IsOnStack("Popup")) << "opening is a queued command";
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Popup");
    EXPECT_EQ(TextOf("txt_message"), "Saved");
    EXPECT_NE(SceneManager::FindChildByName(&popup(), "Button_Popup_OK", true), nullptr)
        << "an empty button name becomes Button_Popup_OK";
    // A one-button box uses the middle button and hides the left one of the pair.
    EXPECT_EQ(SceneManager::FindChildByName(&popup(), "btn_left", true)->IsRender(), false);

    Click(kSingle);
    EXPECT_EQ(Recording("Field")->commands, (Names{"AfterSave"}));
    EXPECT_TRUE(Recording("Field")->events.empty()) << "the scene under the popup gets no touch";
    Frame();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "Field");
}

TEST_F(PopupTest, TwoButtonPopupAnswersPerButtonAndSplitsItsMessage) {
    // The first button takes the left place and the second the right; splitMessage cuts the
    // message at the semicolon and fills two text widgets.
    manager().ShowBox(
        {.message = "Sell it?;It cannot be undone",
         .splitMessage = true,
         .buttons = {{.text = "No", .target = "Field"},
                     {.text = "Yes", .target = "Field", .command = "Sell_42", .name = "btn_yes"}}});
    Frame();
    EXPECT_EQ(TextOf("txt_message"), "Sell it?");
    EXPECT_EQ(TextOf("txt_message_sub"), "It cannot be undone");
    EXPECT_EQ(TextOf("Button_Popup_0"), "");
    EXPECT_NE(SceneManager::FindChildByName(&popup(), "Button_Popup_0", true), nullptr);
    Click(kRight);
    EXPECT_EQ(Recording("Field")->commands, (Names{"Sell_42"}));

    // Asked for before a Frame has taken the answered box off the stack, hence the two Frames
    // until this one is ready for a click.
    manager().ShowBox({.message = "Again?",
                       .splitMessage = true,
                       .buttons = {{.text = "No", .target = "Field"},
                                   {.text = "Yes", .target = "Field", .command = "Sell_43"}}});
    Frame();
    Frame();
    Click(kLeft);
    EXPECT_EQ(Recording("Field")->commands, (Names{"Sell_42"})) << "an empty command only closes";
    Frame();
    EXPECT_FALSE(manager().IsOnStack("Popup"));
}

TEST_F(PopupTest, AnswersForUnknownScenesAreDroppedAndQueuedMessagesFollowInOrder) {
    manager().ShowBox({.message = "First", .buttons = {{.text = "OK", .target = "Ghost", .command = "Boo"}}});
    manager().ShowBox({.layout = "WarningPopup",
                       .title = "Careful",
                       .message = "Second",
                       .buttons = {{.text = "OK", .target = "Field", .command = "Two"}}});
    Frame();
    EXPECT_EQ(TextOf("txt_message"), "First");
    Click(kSingle);  // answer for an unregistered scene: logged and dropped
    // The dropped answer must not stall the queue: the popup stays on top and shows the next box,
    // with that box's own layout and title.
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Popup");
    EXPECT_EQ(TextOf("txt_title"), "Careful");
    EXPECT_EQ(TextOf("txt_message"), "Second");
    Click(kSingle);
    Frame();
    EXPECT_EQ(Recording("Field")->commands, (Names{"Two"}));
    EXPECT_FALSE(manager().IsOnStack("Popup"));
    EXPECT_EQ(popup().PendingCount(), 0u);
}

// A question asked again while it is shown or waits is not queued twice (answering both would act
// twice); a different question, another kind of box, or a notice with another text still is.
TEST_F(PopupTest, AQuestionAlreadyShownOrWaitingIsNotAskedAgain) {
    struct Ask {
        const char* layoutKind;  // "normal", "warning"
        const char* message;
        const char* command;
    };
    struct Case {
        const char* name;
        std::vector<Ask> asks;
        // Boxes left in the popup after the asks, the shown one included: 1 means the second ask
        // was taken for a repeat.
        size_t waiting;
    };
    // What counts as a repeat: for a question, the same layout and the same answers even under
    // another text, as "Buy?" and "Buy now?" both sending Buy_7; for a notice the text must match
    // too, so "Saved" and "Sent" both stay.
    const Case cases[] = {
        {"the same question twice", {{"normal", "Buy?", "Buy_7"}, {"normal", "Buy?", "Buy_7"}}, 1},
        {"the same answers under another text",
         {{"normal", "Buy?", "Buy_7"}, {"normal", "Buy now?", "Buy_7"}},
         1},
        {"another answer", {{"normal", "Buy?", "Buy_7"}, {"normal", "Buy?", "Buy_8"}}, 2},
        {"another kind of box", {{"normal", "Buy?", "Buy_7"}, {"warning", "Buy?", "Buy_7"}}, 2},
        {"a notice twice", {{"normal", "Saved", ""}, {"normal", "Saved", ""}}, 1},
        {"two notices", {{"normal", "Saved", ""}, {"normal", "Sent", ""}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Ask& ask : c.asks) {
            if (std::string(ask.layoutKind) == "warning") {
                manager().ShowBox({.layout = "WarningPopup",
                                   .title = "T",
                                   .message = ask.message,
                                   .splitMessage = true,
                                   .buttons = {{.text = "Yes", .target = "Field", .command = ask.command},
                                               {.text = "No"}}});
            } else {
                manager().ShowBox({.message = ask.message,
                                   .splitMessage = true,
                                   .buttons = {{.text = "Yes", .target = "Field", .command = ask.command},
                                               {.text = "No"}}});
            }
            Frame();  // the first is on show when the second is asked
        }
        EXPECT_EQ(popup().PendingCount(), c.waiting);
        // The scene outlives the case, so commands of the case before must not be counted in this
        // one.
        Recording("Field")->commands.clear();
        // Each box answered by its first button, as the player would.
        for (int i = 0; i < 4 && popup().PendingCount() > 0; ++i) {
            popup().MsgProc("Button_Popup_0", kEventClick, nullptr);
            Frame();
        }
        EXPECT_EQ(popup().PendingCount(), 0u);
        const size_t answered = Recording("Field")->commands.size();
        // A notice has no command, so it answers 0 times; otherwise each kept box answers once:
        // Buy_7 then Buy_8 makes 2, a repeated Buy_7 makes 1.
        EXPECT_EQ(answered, std::string(c.asks.front().command).empty() ? 0u : c.waiting);
    }
}

TEST_F(PopupTest, ReplacingTheStackDropsTheShownMessageOnly) {
    manager().ShowBox({.message = "One", .buttons = {{.text = "OK"}}});
    manager().ShowBox({.message = "Two", .buttons = {{.text = "OK"}}});
    Frame();
    // "One" is on show and "Two" waits. Replacing the stack takes the popup away with "One"; "Two"
    // needs the popup opened again, hence the two Frames.
    manager().ReplaceScene("Field");
    Frame();
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Popup");
    EXPECT_EQ(TextOf("txt_message"), "Two");
}

// A session that ends takes its questions along, the one on show and those waiting; its notices
// and what comes after stay, and a tap where the question's yes was answers nothing of it.
TEST_F(PopupTest, DroppingQuestionsKeepsTheNoticesInTheirOrder) {
    manager().ShowBox({.message = "Unlock for 3,000?",
                       .splitMessage = true,
                       .buttons = {{.text = "Yes", .target = "Field", .command = "Unlock_100"},
                                   {.text = "No", .target = "Field", .command = "Keep"}}});
    manager().ShowBox({.message = "Saved", .buttons = {{.text = "OK"}}});
    manager().ShowBox({.message = "Hang 20?",
                       .splitMessage = true,
                       .buttons = {{.text = "Yes", .target = "Field", .command = "Hang_0"}, {.text = "No"}}});
    Frame();
    ASSERT_EQ(TextOf("txt_message"), "Unlock for 3,000?");

    // Three boxes are pending, the first on show. The drop removes the first and the third and
    // leaves "Saved", so the box added next makes the count 2 and stands last.
    popup().DropQuestions();
    manager().ShowBox(
        {.message = "Session expired", .buttons = {{.text = "OK", .target = "Field", .command = "Relogin"}}});
    Frame();
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Popup");
    EXPECT_EQ(TextOf("txt_message"), "Saved");
    ASSERT_EQ(popup().PendingCount(), 2u);
    EXPECT_EQ(popup().Pending().back().message, "Session expired");
    // The dropped question's Yes stood here; "Saved" has just the middle button, so this tap must
    // do nothing and the next one closes it.
    Click(kLeft);
    Click(kSingle);
    Frame();
    EXPECT_EQ(TextOf("txt_message"), "Session expired");
    Click(kLeft);
    Click(kSingle);
    Frame();
    EXPECT_EQ(Recording("Field")->commands, (Names{"Relogin"})) << "nothing of the dropped questions answers";
    EXPECT_FALSE(manager().IsOnStack("Popup"));

    manager().ShowBox({.message = "Buy?",
                       .splitMessage = true,
                       .buttons = {{.text = "Yes", .target = "Field", .command = "Buy_7"}, {.text = "No"}}});
    popup().DropQuestions();  // asked, not yet on show
    // The opening was queued before the drop, so these Frames must not bring up a popup with
    // nothing to show.
    Frame();
    Frame();
    EXPECT_EQ(popup().PendingCount(), 0u);
    EXPECT_FALSE(manager().IsOnStack("Popup"));
}

TEST_F(PopupTest, MissingLayoutNeverLeavesABlockingPopup) {
    manager().ShowBox({.layout = "TransferPopup",
                       .message = "No layout for this one",
                       .buttons = {{.text = "OK", .target = "Field", .command = "X"}}});
    // The popup keeps touches from the scene below, so one without widgets would leave the player
    // stuck. It has to leave the stack and give up its message as well.
    Frame();
    Frame();
    EXPECT_FALSE(manager().IsOnStack("Popup"));
    EXPECT_EQ(popup().PendingCount(), 0u);
}

TEST_F(PopupTest, CommonAlertShowsItsTextAndCloses) {
    SceneCommonAlert* alert = manager().GetSceneCommonAlert();
    alert->alertText = "Server is busy";
    manager().OpenScene("CommonAlert");
    Frame();
    EXPECT_EQ(alert->GetChild("txt_message")->GetText(), "Server is busy");
    Tap(10, 10);
    Frame();
    EXPECT_FALSE(manager().IsOnStack("CommonAlert"));
}

TEST_F(PopupTest, ACustomPopupKindMayBuildAnotherKindsLayout) {
    // No handlers, just a layout name: the kind HelpAgain gets its widgets from the layout of
    // TransferHelp.
    SceneCustomPopup::RegisterKind("HelpAgain", {nullptr, nullptr, "TransferHelp"});
    SceneCustomPopup* custom = manager().GetSceneCustomPopup();
    custom->kind = "HelpAgain";
    manager().OpenScene("CustomPopup");
    Frame();
    // A kind without a layout is gone after a second Frame, so being on the stack here proves that
    // one was built.
    Frame();
    ASSERT_TRUE(manager().IsOnStack("CustomPopup")) << "built, so not closed for want of a layout";
    EXPECT_NE(custom->GetChild("msg"), nullptr) << "the named layout's widgets";
}

TEST_F(PopupTest, CustomPopupBuildsTheKindsLayoutAndRunsItsHandler) {
    std::vector<std::string> seen;
    // The first handler fills the widgets as the popup opens and can read its argument; the second
    // gets the widget name and event code and returns false to leave the event to the popup's own
    // handling.
    SceneCustomPopup::RegisterKind(
        "TransferHelp", {[&](SceneCustomPopup& p) { p.SetWidgetText("msg", "help:" + p.argument); },
                         [&](SceneCustomPopup&, const std::string& name, int32_t event) {
                             seen.push_back(name + ":" + std::to_string(event));
                             return false;
                         },
                         ""});
    SceneCustomPopup* custom = manager().GetSceneCustomPopup();
    custom->kind = "TransferHelp";
    custom->argument = "7";
    manager().OpenScene("CustomPopup");
    Frame();
    EXPECT_EQ(custom->GetChild("msg")->GetText(), "help:7");
    Tap(5, 5);
    EXPECT_EQ(seen, (Names{"CloseButton_Popup:0", "CloseButton_Popup:2"}));
    Frame();
    EXPECT_FALSE(manager().IsOnStack("CustomPopup")) << "CloseButton_Popup closes when the kind leaves it";

    custom->kind = "NoSuchKind";
    manager().OpenScene("CustomPopup");
    Frame();
    Frame();
    EXPECT_FALSE(manager().IsOnStack("CustomPopup")) << "a kind without a layout is not left on screen";
}

TEST_F(PopupTest, SpotDiscountConfirmationShowsItsTextsAndClosesTheOfferOnOk) {
    // The table has to lie in the bundle folder before Reload, or the texts compared below would
    // not be loaded.
    std::filesystem::copy_file(SourceAssetsFolder() + "/lang.csv", folders_.Bundle() + "/lang.csv");
    LocalizedTextTable::Get().Reload();
    RegisterRecordingScene("SpotDiscount");
    // Restarts the manager so that Init comes after SpotDiscount is registered, the order SetUp
    // uses; the stack is then built up anew from Field.
    manager().Shutdown();
    manager().Init();
    manager().OpenScene("Field");
    manager().OpenScene("SpotDiscount");
    SceneCustomPopup* custom = manager().GetSceneCustomPopup();
    custom->kind = "SpotDiscountConfirmPopup";
    manager().OpenScene("CustomPopup");
    Frame();
    EXPECT_EQ(custom->GetChild("title")->GetText(), GetText("SceneCustomPopup", 3));
    EXPECT_FALSE(custom->GetChild("text")->GetText().empty());
    Tap(60, 10);
    Frame();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "SpotDiscount") << "the close button keeps the offer";
    manager().OpenScene("CustomPopup");
    Frame();
    // OK takes two scenes off the stack, the popup and SpotDiscount, while the close button above
    // took one.
    Tap(10, 10);
    Frame();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "Field") << "OK closes the popup and the offer";
}

TEST_F(PopupTest, AButtonWithoutALabelIsSaidInTheLog) {
    std::vector<std::string> unlabelled;
    // Keeps just the lines about labels, so other log output in between cannot disturb the exact
    // comparison at the end.
    SetLogObserver([&](std::string_view text) {
        if (text.find("has no label") != std::string_view::npos) unlabelled.emplace_back(text);
    });
    manager().ShowBox(
        {.message = "Sell it?",
         .splitMessage = true,
         .buttons = {{.target = "Field"}, {.text = "Yes", .target = "Field", .command = "Sell_44"}}});
    Frame();
    manager().ShowBox(
        {.message = "Saved", .buttons = {{.text = "OK", .target = "Field", .command = "AfterSave"}}});
    Click(kRight);
    Frame();
    Frame();
    // The observer holds a reference to the local vector, so it is taken off before that vector
    // goes away.
    SetLogObserver({});
    EXPECT_EQ(unlabelled, std::vector<std::string>{"Popup error : button Button_Popup_0 has no label\n"});
}

TEST_F(PopupTest, ANoticeShowsTheStandardOkAndAnswersNoScene) {
    std::filesystem::copy_file(SourceAssetsFolder() + "/lang.csv", folders_.Bundle() + "/lang.csv");
    LocalizedTextTable::Get().Reload();
    // Without the loaded text the label comparison below could pass with two empty strings.
    ASSERT_FALSE(GetText("SceneManager.0002").empty());
    manager().ShowBox(OkNotice("Saved"));
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Popup");
    EXPECT_EQ(TextOf("txt_message"), "Saved");
    UIElement* ok = SceneManager::FindChildByName(&popup(), "Button_Popup_OK", true);
    ASSERT_NE(ok, nullptr);
    // Searched from the button, not the popup, so the label found belongs to OK.
    UIElement* label = SceneManager::FindChildByName(ok, "txt_label", true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), GetText("SceneManager.0002"));
    Click(kSingle);
    Frame();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "Field");
    EXPECT_TRUE(Recording("Field")->commands.empty()) << "a notice answers no scene";
}
