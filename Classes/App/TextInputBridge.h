#pragma once
// The hidden text fields through which screens take typed text. There are seven fields; one of them
// at a time has the keyboard (on the desktop: SDL text input is on while a field has the focus).
// All fields share ONE "entered" mark: Return in any field, or setInputText (a screen's Done button),
// sets it and takes the keyboard away; opening or closing a field's keyboard and clearInputText clear it.
// Screens poll CheckInputText each frame and then read the field's text with GetInputText.
//
// Typed text arrives through HandleEvent (SDL_TEXTINPUT, Return, Backspace) or, in tests, through
// TypeText / DeleteBackward / PressReturn. Every change passes the field's filter first.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

union SDL_Event;

enum class TextField {
    ToolPopup,
    LoginPopup,
    DragonNewName,
    FriendSearch,
    MessageWall,
    RubyGiftMessage,
    ConsoleCommand
};

class TextInputBridge {
public:
    static constexpr size_t kFieldCount = 7;
    // Fields without a length rule of their own stop here (their text goes into request URLs).
    static constexpr size_t kMaxUnitsWithoutRule = 512;

    static TextInputBridge& Get();

    // Makes the seven fields anew: empty texts, default placeholders, no focus, no offsets.
    void InitTextFields();

    void OpenKeyboard(TextField field);
    void CloseKeyboard(TextField field);

    bool CheckInputText() const { return entered_; }
    // The field's text as UTF-8 while the entered mark is set; nothing otherwise.
    std::optional<std::string> GetInputText(TextField field) const;
    // The text whatever the mark (for drawing the field's contents).
    const std::string& Text(TextField field) const { return Slot(field).text; }

    void SetInputText(TextField field, std::string_view text) { Slot(field).text = text; }
    void SetPlaceHolderText(TextField field, std::string_view text) { Slot(field).placeholder = text; }
    const std::string& PlaceHolderText(TextField field) const { return Slot(field).placeholder; }
    // Moves the field down by the given points: once on a full-resolution phone screen, twice otherwise.
    void SetPositionY(TextField field, int points);
    int PositionY(TextField field) const { return Slot(field).offsetY; }

    // A screen's Done button: counts as Return and takes the keyboard from whichever field has it.
    void setInputText();
    void clearInputText() { entered_ = false; }

    // Editing at the end of the focused field; false when no field has the focus or the filter refused.
    bool TypeText(std::string_view utf8);
    bool DeleteBackward();
    void PressReturn();

    // The field's rule for replacing removedUnits UTF-16 units at the end of current with replacement.
    static bool ShouldChangeCharacters(TextField field, std::string_view current, size_t removedUnits,
                                       std::string_view replacement);

    // Routes text input, Return and Backspace to the focused field. True when the event was used.
    bool HandleEvent(const SDL_Event& event);

    std::optional<TextField> Focus() const { return focus_; }
    bool IsKeyboardShown() const { return focus_.has_value(); }
    bool IsOnView(TextField field) const { return Slot(field).onView; }

    // Told when the keyboard appears (true) or goes away (false).
    void SetKeyboardListener(std::function<void(bool)> listener) { keyboardListener_ = std::move(listener); }

private:
    struct FieldState {
        std::string text;
        std::string placeholder;
        int offsetY = 0;
        bool onView = false;
    };

    FieldState& Slot(TextField field) { return fields_[static_cast<size_t>(field)]; }
    const FieldState& Slot(TextField field) const { return fields_[static_cast<size_t>(field)]; }
    void DropFocus();

    std::array<FieldState, kFieldCount> fields_{};
    std::optional<TextField> focus_;
    bool entered_ = false;
    std::function<void(bool)> keyboardListener_;
};
