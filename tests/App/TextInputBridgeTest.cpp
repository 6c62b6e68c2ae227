/*
 * Drives the bridge as a player would, by typed text, Return, deletion and SDL events, and checks
 * the focus, the keyboard notices and the text handed out. Opening a field gives it the focus and
 * shows the keyboard, and typing goes to the focused field. Return sets a mark shared by all
 * fields and takes the focus and the keyboard away, after which the text can be fetched. Opening
 * or closing a field clears that mark. The table at the end checks which edits each field accepts,
 * without a bridge object.
 */
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"

namespace {
class TextInputBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge.InitTextFields();
        // Set before a test opens a field, or the first notice would be missing from the sequences
        // compared below. True stands for shown, false for hidden.
        bridge.SetKeyboardListener([this](bool shown) { keyboard.push_back(shown); });
    }

    TextInputBridge bridge;
    std::vector<bool> keyboard;
};

TEST_F(TextInputBridgeTest, ReturnEntersTextAndTakesTheKeyboardAway) {
    bridge.OpenKeyboard(TextField::FriendSearch);
    EXPECT_TRUE(bridge.IsKeyboardShown());
    EXPECT_TRUE(bridge.TypeText("abc"));
    EXPECT_FALSE(bridge.CheckInputText());
    // nullopt says that nothing was entered yet. An empty string is a real answer: the field was
    // entered while empty.
    EXPECT_EQ(bridge.GetInputText(TextField::FriendSearch), std::nullopt) << "no text before Return";
    bridge.PressReturn();
    EXPECT_TRUE(bridge.CheckInputText());
    EXPECT_TRUE(bridge.CheckInputText()) << "reading the mark does not clear it";
    EXPECT_EQ(bridge.GetInputText(TextField::FriendSearch), "abc");
    EXPECT_FALSE(bridge.IsKeyboardShown());
    // Compares the whole sequence, so a repeated notice fails as well as a missing one.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(bridge.TypeText("d")) << "no field has the focus";
}

TEST_F(TextInputBridgeTest, OpenAndCloseClearTheSharedMarkAndCloseKeepsTheText) {
    bridge.OpenKeyboard(TextField::MessageWall);
    bridge.TypeText("hello");
    bridge.PressReturn();
    bridge.OpenKeyboard(TextField::ConsoleCommand);
    EXPECT_FALSE(bridge.CheckInputText());
    bridge.setInputText();
    EXPECT_TRUE(bridge.CheckInputText());
    EXPECT_EQ(bridge.GetInputText(TextField::ConsoleCommand), "") << "an empty field gives an empty text";
    // The mark was set while ConsoleCommand had the focus, yet closing another field clears it,
    // because the mark is not kept per field.
    bridge.CloseKeyboard(TextField::MessageWall);
    EXPECT_FALSE(bridge.CheckInputText());
    EXPECT_FALSE(bridge.IsOnView(TextField::MessageWall));
    EXPECT_EQ(bridge.Text(TextField::MessageWall), "hello");
    // Sets the mark again, since closing has just cleared it and clearInputText would otherwise
    // have nothing to clear.
    bridge.setInputText();
    bridge.clearInputText();
    EXPECT_FALSE(bridge.CheckInputText());
}

TEST_F(TextInputBridgeTest, SetInputTextTakesTheFocusFromWhicheverFieldHasIt) {
    bridge.OpenKeyboard(TextField::DragonNewName);
    // Takes no field: the bridge finds the focused one itself, drops its focus and hides the
    // keyboard, just as Return does.
    bridge.setInputText();
    EXPECT_FALSE(bridge.Focus().has_value());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextInputBridgeTest, InitTextFieldsMakesTheFieldsAnew) {
    // Gives the field a text and then the focus, so that the checks below prove both are lost.
    bridge.SetInputText(TextField::FriendSearch, "old");
    bridge.OpenKeyboard(TextField::FriendSearch);
    bridge.InitTextFields();
    EXPECT_EQ(bridge.Text(TextField::FriendSearch), "");
    EXPECT_FALSE(bridge.IsKeyboardShown());
    // The placeholder asks for at least two characters, but typing does not enforce that: the
    // table below lets "ab" shrink to one letter.
    EXPECT_EQ(bridge.PlaceHolderText(TextField::DragonNewName), "请输入至少2字符");
}

TEST_F(TextInputBridgeTest, DeleteBackwardRemovesOneWholeCharacter) {
    bridge.OpenKeyboard(TextField::DragonNewName);
    // 龙 takes three bytes in UTF-8, so the deletions must remove three bytes, then one, then
    // three. A fourth finds the field empty and returns false.
    bridge.TypeText("龙a龙");
    EXPECT_TRUE(bridge.DeleteBackward());
    EXPECT_EQ(bridge.Text(TextField::DragonNewName), "龙a");
    bridge.DeleteBackward();
    bridge.DeleteBackward();
    EXPECT_FALSE(bridge.DeleteBackward());
    EXPECT_EQ(bridge.Text(TextField::DragonNewName), "");
}

TEST_F(TextInputBridgeTest, SdlEventsReachOnlyTheFocusedField) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "xy");
    EXPECT_FALSE(bridge.HandleEvent(text));
    bridge.OpenKeyboard(TextField::LoginPopup);
    EXPECT_TRUE(bridge.HandleEvent(text));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    EXPECT_TRUE(bridge.HandleEvent(key));
    key.key.keysym.sym = SDLK_RETURN;
    EXPECT_TRUE(bridge.HandleEvent(key));
    // Shows all three events at work: "xy" was typed, Backspace took the "y", and without Return
    // there would be no text to fetch.
    EXPECT_EQ(bridge.GetInputText(TextField::LoginPopup), "x");
}

TEST_F(TextInputBridgeTest, PositionOffsetDoublesOffTheFullResolutionPhoneScreen) {
    SetScreenSize(960, 640);
    InitScreenMetrics();
    bridge.SetPositionY(TextField::DragonNewName, 10);
    EXPECT_EQ(bridge.PositionY(TextField::DragonNewName), 10);
    SetScreenSize(1024, 768);
    InitScreenMetrics();
    // The offset is set again after the screen change, so the test says nothing about offsets
    // stored before one.
    bridge.SetPositionY(TextField::DragonNewName, 10);
    EXPECT_EQ(bridge.PositionY(TextField::DragonNewName), 20);
    // The screen size is shared by the whole process, so it is put back for later tests. The
    // checks above are EXPECT and not ASSERT, so a failure still gets here.
    SetScreenSize(960, 640);
    InitScreenMetrics();
}

struct FilterCase {
    TextField field;
    std::string current;
    // A count without a position: the rules can judge the resulting length but not where the edit
    // falls. Friend search at 30 characters takes one for one, 30 - 1 + 1 = 30, but refuses a
    // plain addition, which makes 31.
    size_t removedUnits;
    std::string replacement;
    bool accepted;
};

class TextFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TextFilterTest, FieldRules) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(TextInputBridge::ShouldChangeCharacters(c.field, c.current, c.removedUnits, c.replacement),
              c.accepted)
        << "current '" << c.current << "' replacement '" << c.replacement << "'";
}

// The longest texts that the message and friend search rules allow, so one more character must be
// refused.
const std::string k40(40, 'a');
const std::string k30(30, 'a');

// For a dragon name, eight 龙 are 16 wide and a ninth makes 18, which passes, while nine and an "a"
// make 19. Punctuation is refused at the start of the replacement, so "!a" fails and "a!" passes.
// A replacement of blanks alone is refused, but "a b" is not.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFilterTest,
    ::testing::Values(
        // Every field refuses a lone "&" or "+", but not text that merely contains one.
        FilterCase{TextField::ConsoleCommand, "", 0, "&", false},
        FilterCase{TextField::LoginPopup, "", 0, "+", false},
        FilterCase{TextField::ConsoleCommand, "", 0, "a&b", true},
        // Messages: current length plus replacement below 41 UTF-16 units; a deletion always passes.
        FilterCase{TextField::MessageWall, std::string(39, 'a'), 0, "b", true},
        FilterCase{TextField::MessageWall, k40, 0, "b", false},
        FilterCase{TextField::RubyGiftMessage, k40, 1, "", true},
        FilterCase{TextField::RubyGiftMessage, std::string(39, 'a'), 0, "😀",
                   false},  // a surrogate pair is 2 units
        // Friend search: the result below 31 characters.
        FilterCase{TextField::FriendSearch, std::string(29, 'a'), 0, "b", true},
        FilterCase{TextField::FriendSearch, k30, 0, "b", false},
        FilterCase{TextField::FriendSearch, k30, 1, "b", true},
        // Dragon name: width at most 18, a CJK character counting 2.
        FilterCase{TextField::DragonNewName, "龙龙龙龙龙龙龙龙", 0, "龙", true},
        FilterCase{TextField::DragonNewName, "龙龙龙龙龙龙龙龙龙", 0, "a", false},
        FilterCase{TextField::DragonNewName, std::string(17, 'a'), 0, "b", true},
        FilterCase{TextField::DragonNewName, std::string(18, 'a'), 0, "b", false},
        FilterCase{TextField::DragonNewName, "name", 0, " ", false},
        FilterCase{TextField::DragonNewName, "name", 0, " \n", false},
        FilterCase{TextField::DragonNewName, "name", 0, "a b", true},
        FilterCase{TextField::DragonNewName, "", 0, "!a", false},
        FilterCase{TextField::DragonNewName, "", 0, "，", false},
        FilterCase{TextField::DragonNewName, "", 0, "😀", false},
        FilterCase{TextField::DragonNewName, "", 0, "a!", true},
        FilterCase{TextField::DragonNewName, "ab", 1, "", true},
        FilterCase{TextField::DragonNewName, "", 0, "\xff", true},  // a malformed byte is no punctuation
        // Fields without a rule of their own are still bounded (their text goes into request URLs).
        FilterCase{TextField::ConsoleCommand, std::string(TextInputBridge::kMaxUnitsWithoutRule - 1, 'a'), 0,
                   "b", true},
        FilterCase{TextField::ConsoleCommand, std::string(TextInputBridge::kMaxUnitsWithoutRule, 'a'), 0, "b",
                   false}));
}  // namespace
