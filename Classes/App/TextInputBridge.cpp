/*
 * Edits the text of the focused field and decides, field by field, what may be typed into it.
 * HandleEvent turns SDL events into TypeText, DeleteBackward or PressReturn, and the first two ask
 * ShouldChangeCharacters before they touch the stored text. Limits are counted in UTF-16 units or
 * a display-like width, although the text is held as UTF-8. OpenKeyboard sets focus_ and DropFocus
 * clears it, each telling the listener only when the keyboard appears or goes away. A screen must
 * read GetInputText before it opens or closes any field, since both clear entered_.
 */
#include "App/TextInputBridge.h"

#include <SDL_events.h>

#include <vector>

#include "App/ScreenMetrics.h"
#include "App/Utf8.h"

namespace {
constexpr const char* kDragonNamePlaceholder = "请输入至少2字符";
// Exclusive limits, compared with <: typing can fill a message to 40 units and a friend search to
// 30, while the dragon name's 18 is inclusive.
constexpr size_t kMessageUnitsBelow = 41;
constexpr size_t kFriendSearchUnitsBelow = 31;
constexpr size_t kDragonNameMaxWidth = 18;

size_t Utf16Units(std::string_view text) {
    size_t units = 0;
    for (char32_t point : DecodeUtf8(text)) units += point > 0xFFFF ? 2 : 1;
    return units;
}

// UTF-16 units plus half the UTF-8 bytes beyond one per unit: a CJK character counts 2, ASCII 1.
size_t NameWidth(std::string_view text) {
    // Three ASCII letters give 3 + 0 = 3; two CJK characters are 2 units in 6 bytes and give 2 +
    // (6 - 2) / 2 = 4.
    const size_t units = Utf16Units(text);
    return units + (text.size() > units ? (text.size() - units) / 2 : 0);
}

bool IsWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Punctuation and symbol characters (Unicode classes P and S) in the blocks a name can be typed from.
bool IsPunctuationOrSymbol(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x21, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},     {0x7B, 0x7E},     {0xA1, 0xA9},
        {0xAB, 0xAC},     {0xAE, 0xB1},     {0xB4, 0xB4},     {0xB6, 0xB8},     {0xBB, 0xBB},
        {0xBF, 0xBF},     {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2010, 0x2027}, {0x2030, 0x205E},
        {0x20A0, 0x20CF}, {0x2100, 0x2BFF}, {0x3001, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030},
        {0xFE10, 0xFE19}, {0xFE30, 0xFE6B}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
        {0xFF5B, 0xFF65}, {0xFFE0, 0xFFEE},
    };
    for (const Range& range : kRanges) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

// Characters whose UTF-16 form starts with the lead surrogate 0xD83C or 0xD83D (U+1F000..U+1F7FF):
// the emoji and pictograph blocks.
bool StartsWithEmojiSurrogate(char32_t c) { return c >= 0x1F000 && c <= 0x1F7FF; }

bool DragonNameAccepts(std::string_view current, size_t removedUnits, std::string_view replacement) {
    if (replacement.empty()) return true;
    const std::vector<char32_t> points = DecodeUtf8(replacement);
    bool allWhite = true;
    for (char32_t c : points) allWhite = allWhite && IsWhiteSpace(c);
    // allWhite also stays true when nothing was decoded, so this return keeps front() from running
    // on an empty vector.
    if (allWhite) return false;
    const char32_t first = points.front();
    if (IsPunctuationOrSymbol(first) || StartsWithEmojiSurrogate(first)) return false;
    const size_t currentWidth = NameWidth(current);
    const size_t kept = removedUnits >= currentWidth ? 0 : currentWidth - removedUnits;
    // Nine CJK characters fill the width of 18 exactly; a tenth would make 20 and is refused.
    return kept + NameWidth(replacement) <= kDragonNameMaxWidth;
}

// Removes the last code point of a UTF-8 text.
void PopLastCodePoint(std::string& text) {
    // UTF-8 continuation bytes look like 10xxxxxx, so bytes are dropped up to and including the
    // first that does not: for C3 A9, A9 goes, then C3, then it stops.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) return;
    }
}

size_t LastCodePointUnits(const std::string& text) {
    std::string copy = text;
    PopLastCodePoint(copy);
    return Utf16Units(std::string_view(text).substr(copy.size()));
}
}  // namespace

TextInputBridge& TextInputBridge::Get() {
    static TextInputBridge bridge;
    return bridge;
}

void TextInputBridge::InitTextFields() {
    DropFocus();
    fields_ = {};
    Slot(TextField::DragonNewName).placeholder = kDragonNamePlaceholder;
}

void TextInputBridge::OpenKeyboard(TextField field) {
    entered_ = false;
    Slot(field).onView = true;
    // Read before focus_ changes: moving straight from one field to another keeps the keyboard up
    // and makes no listener call.
    const bool wasShown = IsKeyboardShown();
    focus_ = field;
    if (!wasShown && keyboardListener_) keyboardListener_(true);
}

void TextInputBridge::CloseKeyboard(TextField field) {
    entered_ = false;
    if (focus_ == field) DropFocus();
    Slot(field).onView = false;
}

std::optional<std::string> TextInputBridge::GetInputText(TextField field) const {
    if (!entered_) return std::nullopt;
    return Slot(field).text;
}

void TextInputBridge::SetPositionY(TextField field, int points) {
    const bool fullResolutionPhone =
        (GetScreenFlags() & kScreenFlagRetina) && !(GetScreenFlags() & kScreenFlagTablet);
    // Replaces the earlier offset rather than adding to it: 10 points store 10 on such a phone and
    // 20 elsewhere.
    Slot(field).offsetY = points * (fullResolutionPhone ? 1 : 2);
}

void TextInputBridge::setInputText() {
    // Set before the focus goes, so a listener called from DropFocus already sees CheckInputText
    // as true.
    entered_ = true;
    DropFocus();
}

void TextInputBridge::PressReturn() {
    if (focus_) setInputText();
}

void TextInputBridge::DropFocus() {
    if (!focus_) return;
    focus_.reset();
    if (keyboardListener_) keyboardListener_(false);
}

bool TextInputBridge::ShouldChangeCharacters(TextField field, std::string_view current, size_t removedUnits,
                                             std::string_view replacement) {
    if (replacement == "&" || replacement == "+") return false;
    const size_t currentUnits = Utf16Units(current);
    // Clamped at 0, since the unsigned subtraction would wrap: removing 5 units from 3 keeps 0.
    const size_t keptUnits = removedUnits >= currentUnits ? 0 : currentUnits - removedUnits;
    switch (field) {
        case TextField::MessageWall:
        case TextField::RubyGiftMessage:
            return replacement.empty() || currentUnits + Utf16Units(replacement) < kMessageUnitsBelow;
        case TextField::FriendSearch:
            return keptUnits + Utf16Units(replacement) < kFriendSearchUnitsBelow;
        case TextField::DragonNewName:
            return DragonNameAccepts(current, removedUnits, replacement);
        default:
            // Deletion passes at any length, so a longer text put in by SetInputText can still be
            // shortened.
            return replacement.empty() || keptUnits + Utf16Units(replacement) <= kMaxUnitsWithoutRule;
    }
}

bool TextInputBridge::TypeText(std::string_view utf8) {
    if (!focus_ || utf8.empty()) return false;
    std::string& text = Slot(*focus_).text;
    // One SDL text event can carry several characters; it is taken whole or refused whole.
    if (!ShouldChangeCharacters(*focus_, text, 0, utf8)) return false;
    text.append(utf8);
    return true;
}

bool TextInputBridge::DeleteBackward() {
    if (!focus_) return false;
    std::string& text = Slot(*focus_).text;
    if (text.empty() || !ShouldChangeCharacters(*focus_, text, LastCodePointUnits(text), "")) return false;
    PopLastCodePoint(text);
    return true;
}

bool TextInputBridge::HandleEvent(const SDL_Event& event) {
    if (!focus_) return false;
    if (event.type == SDL_TEXTINPUT) {
        // The event counts as used even when the filter refuses the text.
        TypeText(event.text.text);
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            PressReturn();
            return true;
        case SDLK_BACKSPACE:
            DeleteBackward();
            return true;
        default:
            return false;
    }
}
