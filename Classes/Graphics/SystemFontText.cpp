#include "Graphics/SystemFontText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "App/AppConfig.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceKind.h"
#include "App/Utf8.h"
#include "Graphics/GlyphPage.h"
#include "Graphics/GlyphSheet.h"

namespace {

// Shared with the size's glyph sheet, which a laid-out text keeps: the font is closed when the last
// of them lets it go, not when the cache is cleared.
using FontPtr = std::shared_ptr<TTF_Font>;

FontPtr OpenFont(const std::string& path, int size) {
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
    return font != nullptr ? FontPtr(font, TTF_CloseFont) : nullptr;
}

// A font at one size and the sheet of its glyphs; the sheet renders with the font it is given.
struct SizedFont {
    FontPtr font;
    std::shared_ptr<GlyphSheet> sheet;
};

struct TextCache {
    std::map<int, SizedFont> fonts;   // by pixel size
    std::shared_ptr<GlyphPage> page;  // the sheets of every size place their glyphs here
    std::map<std::string, std::shared_ptr<const TextLayout>> texts;
    std::list<std::string> order;  // oldest first, for eviction
};

TextCache& Cache() {
    static TextCache cache;
    return cache;
}

SizedFont* FontOfSize(int size) {
    TextCache& cache = Cache();
    if (const auto found = cache.fonts.find(size); found != cache.fonts.end()) {
        return &found->second;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogPrintf("Font error : TTF_Init - %s\n", TTF_GetError());
        return nullptr;
    }
    const std::string path = AppConfig::Get().GetString("system_font");
    // Only a regular file of a font's size is opened: a FIFO there would hold the frame for good.
    const bool usable = IsReadableFile(path) && !IsFileLargerThan(path, MaxBytesOfKind(ResourceKind::Font));
    FontPtr font = usable ? OpenFont(path, size) : nullptr;
    if (!font) {
        LogPrintf("Font error : system font \"%s\" not opened - %s\n", path.c_str(), TTF_GetError());
        return nullptr;
    }
    if (!cache.page) cache.page = std::make_shared<GlyphPage>();
    SizedFont& sized = cache.fonts[size];
    sized.sheet = std::make_shared<GlyphSheet>(font, cache.page);
    sized.font = std::move(font);
    return &sized;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Measures before laying out: a long text at a large size must not become a huge texture's worth
// of glyph quads; the bounds are those of a texture the text would have needed.
bool FitsInTexture(TTF_Font* font, const std::vector<std::string>& lines) {
    int height = 0;
    for (const std::string& line : lines) {
        int lineWidth = 0;
        if (!line.empty() &&
            (TTF_SizeUTF8(font, line.c_str(), &lineWidth, nullptr) != 0 || lineWidth > kMaxImageSide)) {
            return false;
        }
        height += TTF_FontLineSkip(font);
        if (height > kMaxImageSide) {
            return false;
        }
    }
    return true;
}

int LineWidth(TTF_Font* font, const std::string& text) {
    int width = 0;
    return !text.empty() && TTF_SizeUTF8(font, text.c_str(), &width, nullptr) == 0 ? width : 0;
}

// One line's glyphs placed where SDL_ttf places them when it renders the whole line. The shaper's
// pen positions (advances and kerning) are read back from SDL_ttf's own measure: the line up to and
// including a glyph, followed by a space (which has no ink), ends at that glyph's pen plus its
// advance and the space's.
// The line then starts far enough right that a glyph reaching left of its pen fits.
void LayOutLine(TTF_Font* font, GlyphSheet& sheet, const std::string& line, int top, TextLayout& layout) {
    struct Placed {
        const SheetGlyph* glyph;
        int pen;
    };
    const SheetGlyph* space = sheet.GetGlyph(' ');
    const int spaceAdvance = space != nullptr ? space->advance : 0;
    std::vector<Placed> placed;
    int leftmost = 0;
    size_t offset = 0;
    while (offset < line.size()) {
        const size_t glyphStart = offset;
        const SheetGlyph* glyph = sheet.GetGlyph(NextCodepoint(line, offset));
        if (glyph == nullptr) continue;
        const int pen = glyphStart == 0 ? 0
                                        : LineWidth(font, line.substr(0, offset) + " ") + leftmost -
                                              spaceAdvance - glyph->advance;
        leftmost = std::min(leftmost, pen + glyph->bearingX);
        placed.push_back({glyph, pen});
    }
    TextLayout::Line laidOut{layout.quads.size(), placed.size(), LineWidth(font, line)};
    for (const Placed& each : placed) {
        layout.quads.push_back({each.glyph, each.pen + each.glyph->penOffset - leftmost, top});
    }
    layout.lines.push_back(laidOut);
    layout.width = std::max(layout.width, laidOut.width);
}

void EvictOldest() {
    TextCache& cache = Cache();
    while (cache.texts.size() >= SystemFontText::kMaxCachedTexts && !cache.order.empty()) {
        cache.texts.erase(cache.order.front());
        cache.order.pop_front();
    }
}

uint32_t MultiplyColours(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t channel = ((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255;
        result |= channel << shift;
    }
    return result;
}

}  // namespace

int TextLayout::LineLeft(size_t line, int align) const {
    if (line >= lines.size() || align <= 0) return 0;
    const int spare = width - lines[line].width;
    return align == 1 ? spare / 2 : spare;
}

void TextLayout::Draw(int x, int y, uint32_t rgba, int align) const {
    if (!sheet) return;
    const uint32_t previous = GetDrawColor();
    SetDrawColor(MultiplyColours(previous, rgba));
    for (size_t line = 0; line < lines.size(); ++line) {
        const int left = x + LineLeft(line, align);
        for (size_t i = lines[line].first; i < lines[line].first + lines[line].count; ++i) {
            const GlyphQuad& quad = quads[i];
            // A glyph whose page was emptied since is placed again; the texture is asked for after.
            if (!sheet->IsOnPage(*quad.glyph) && sheet->GetGlyph(quad.glyph->codepoint) == nullptr) continue;
            DrawTextureQuad(sheet->GlId(), left + quad.x, y + quad.y, quad.glyph->width, quad.glyph->height,
                            sheet->RectOf(*quad.glyph));
        }
    }
    SetDrawColor(previous);
}

std::shared_ptr<GlyphSheet> SystemFontText::GetSheet(int size) {
    SizedFont* font = size >= kMinSize && size <= kMaxSize ? FontOfSize(size) : nullptr;
    return font != nullptr ? font->sheet : nullptr;
}

std::shared_ptr<const TextLayout> SystemFontText::GetText(std::string_view text, int size) {
    if (text.empty() || text.size() > kMaxTextBytes || size < kMinSize || size > kMaxSize ||
        text.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    const std::string key = std::to_string(size) + ":" + std::string(text);
    TextCache& cache = Cache();
    if (const auto found = cache.texts.find(key); found != cache.texts.end()) {
        return found->second;
    }
    SizedFont* font = FontOfSize(size);
    if (font == nullptr) return nullptr;
    const std::vector<std::string> lines = SplitLines(std::string(text));
    if (!FitsInTexture(font->font.get(), lines)) {
        LogPrintf("Font error : text of %zu bytes too large to lay out\n", text.size());
        return nullptr;
    }
    auto layout = std::make_shared<TextLayout>();
    layout->sheet = font->sheet;
    const int lineSkip = TTF_FontLineSkip(font->font.get());
    for (size_t line = 0; line < lines.size(); ++line) {
        LayOutLine(font->font.get(), *font->sheet, lines[line], static_cast<int>(line) * lineSkip, *layout);
    }
    layout->height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font->font.get());
    EvictOldest();
    cache.order.push_back(key);
    cache.texts.emplace(key, layout);
    return layout;
}

namespace {

constexpr std::string_view kEllipsis = "…";

// The text with new lines and tabs as spaces (and carriage returns dropped when keeping lines).
std::string FlattenBreaks(std::string_view text, bool keepNewLines) {
    std::string flat;
    flat.reserve(text.size());
    for (char c : text) {
        if (c == '\r') {
            if (!keepNewLines) flat += ' ';
        } else if (c == '\t' || (c == '\n' && !keepNewLines)) {
            flat += ' ';
        } else {
            flat += c;
        }
    }
    return flat;
}

// Where the text's last character starts (0 for an empty text).
size_t LastCharacterStart(const std::string& text) {
    size_t at = text.size();
    while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {
    }
    return at;
}

char32_t FirstCodepoint(const std::string& text) {
    size_t offset = 0;
    return text.empty() ? 0 : NextCodepoint(text, offset);
}

char32_t LastCodepoint(const std::string& text) {
    size_t offset = LastCharacterStart(text);
    return text.empty() ? 0 : NextCodepoint(text, offset);
}

// Moves characters from the end of a full line to the start of the next until the next does not
// start with closing punctuation and the full one does not end with opening punctuation, as
// Chinese is set: a "。" goes down with the character before it. Where no such break exists (a
// line of nothing but marks), the line breaks where it is full.
void KeepPunctuationWithItsWord(std::string& full, std::string& next) {
    std::string kept = full;
    std::string moved = next;
    while (IsClosingPunctuation(FirstCodepoint(moved)) || IsOpeningPunctuation(LastCodepoint(kept))) {
        const size_t cut = LastCharacterStart(kept);
        if (cut == 0) return;
        moved = kept.substr(cut) + moved;
        kept.erase(cut);
    }
    full = std::move(kept);
    next = std::move(moved);
}

// A paragraph set without spaces (Chinese) that would end in a stub of one or two characters
// ("吗？") draws two more down from the line above, so its last line reads as a line.
void AvoidAStubLastLine(std::string& above, std::string& last) {
    constexpr size_t kStub = 2;
    constexpr size_t kDrawnDown = 2;
    if (DecodeUtf8(last).size() > kStub || DecodeUtf8(above).size() <= kDrawnDown + kStub) return;
    if (above.find(' ') != std::string::npos || last.find(' ') != std::string::npos) return;
    std::string kept = above;
    std::string grown = last;
    for (size_t i = 0; i < kDrawnDown; ++i) {
        const size_t cut = LastCharacterStart(kept);
        grown = kept.substr(cut) + grown;
        kept.erase(cut);
    }
    KeepPunctuationWithItsWord(kept, grown);
    if (IsClosingPunctuation(FirstCodepoint(grown))) return;  // a run of marks keeps its full line
    above = std::move(kept);
    last = std::move(grown);
}

// A line's width as it grows, one character at a time, from each glyph's advance and ink as
// SDL_ttf places them: the pen moves by the advance (and the pair's kerning), and the line reaches
// from the leftmost ink (or its start) to the rightmost ink (or the pen). A character costs the
// same however long the line already is, so a run of characters without width (U+200B, combining
// marks) is measured in time linear in its length.
class GrowingLine {
public:
    explicit GrowingLine(TTF_Font* font) : font_(font) {}

    // The width the line would have with the character added.
    int WidthWith(char32_t codepoint) {
        const Box box = BoxOf(codepoint);
        const int pen = pen_ + Kerning(codepoint);
        return std::max(right_, std::max(pen + box.right, pen + box.advance)) -
               std::min(left_, pen + box.left);
    }
    void Add(char32_t codepoint) {
        const Box box = BoxOf(codepoint);
        const int pen = pen_ + Kerning(codepoint);
        left_ = std::min(left_, pen + box.left);
        right_ = std::max(right_, std::max(pen + box.right, pen + box.advance));
        pen_ = pen + box.advance;
        previous_ = codepoint;
    }
    void AddText(std::string_view text) {
        for (size_t offset = 0; offset < text.size();) Add(NextCodepoint(text, offset));
    }
    void Clear() { pen_ = left_ = right_ = 0, previous_ = 0; }

private:
    struct Box {
        int left = 0;
        int right = 0;
        int advance = 0;
    };
    Box BoxOf(char32_t codepoint) {
        if (const auto found = boxes_.find(codepoint); found != boxes_.end()) return found->second;
        Box box;
        if (TTF_GlyphMetrics32(font_, codepoint, &box.left, &box.right, nullptr, nullptr, &box.advance) != 0)
            box = {};
        return boxes_.emplace(codepoint, box).first->second;
    }
    int Kerning(char32_t codepoint) const {
        return previous_ == 0 ? 0 : TTF_GetFontKerningSizeGlyphs32(font_, previous_, codepoint);
    }

    TTF_Font* font_;
    std::map<char32_t, Box> boxes_;
    int pen_ = 0;
    int left_ = 0;
    int right_ = 0;
    char32_t previous_ = 0;
};

// The longest start of the text, cut between characters, that fits the width with `reserve` more
// pixels after it, measured as it grows; SDL_ttf's own measure then confirms it once, and a start
// it finds too wide (a shaping the advances do not show) is halved down to one that fits.
size_t FittingStart(TTF_Font* font, std::string_view text, int width, int reserve) {
    GrowingLine line(font);
    size_t fits = 0;
    for (size_t offset = 0; offset < text.size();) {
        const char32_t codepoint = NextCodepoint(text, offset);
        if (line.WidthWith(codepoint) + reserve > width) break;
        line.Add(codepoint);
        fits = offset;
    }
    const auto measured = [&](size_t end) {
        return LineWidth(font, std::string(text.substr(0, end))) + reserve;
    };
    if (fits == 0 || measured(fits) <= width) return fits;
    size_t low = 0;
    size_t high = fits;
    while (low + 1 < high) {
        size_t middle = low + (high - low) / 2;
        while (middle > low && (static_cast<unsigned char>(text[middle]) & 0xC0) == 0x80) --middle;
        if (middle == low) break;
        (measured(middle) <= width ? low : high) = middle;
    }
    return low;
}

// Greedy line breaking of one paragraph into `lines`; false once more than maxLines were needed or
// the lines would hold more than `bytes` bytes (what one laid-out text may hold). Each character is
// measured once as its line grows, and the paragraph's rest is not looked at once the lines are
// full: a text of any length costs time linear in what is shown.
bool BreakParagraph(TTF_Font* font, const std::string& paragraph, int width, size_t maxLines, size_t& bytes,
                    std::vector<std::string>& lines) {
    const size_t first = lines.size();
    GrowingLine growing(font);
    std::string line;
    size_t offset = 0;
    // A line after the text's first is paid one byte for its break.
    const auto pay = [&bytes](size_t count) {
        if (count > bytes) return false;
        bytes -= count;
        return true;
    };
    if (!lines.empty() && !pay(1)) return false;
    while (offset < paragraph.size()) {
        const size_t start = offset;
        const char32_t codepoint = NextCodepoint(paragraph, offset);
        if (!pay(offset - start)) {
            // The rest is cut: what the line holds so far is shown, with the ellipsis.
            if (lines.size() < maxLines) lines.push_back(line);
            return false;
        }
        const std::string_view character = std::string_view(paragraph).substr(start, offset - start);
        if (line.empty() || growing.WidthWith(codepoint) <= width) {
            line += character;
            growing.Add(codepoint);
            continue;
        }
        if (lines.size() + 1 > maxLines) return false;
        std::string full = line;
        std::string next(character);
        const size_t space = line.rfind(' ');
        if (space != std::string::npos && space > 0) {
            full = line.substr(0, space);
            next = line.substr(space + 1) + next;
        }
        KeepPunctuationWithItsWord(full, next);
        lines.push_back(full);
        if (!pay(1)) return false;
        line = next;
        growing.Clear();
        growing.AddText(line);
    }
    if (lines.size() + 1 > maxLines) return false;
    if (lines.size() > first) AvoidAStubLastLine(lines.back(), line);
    lines.push_back(line);
    return true;
}

}  // namespace

std::string SystemFontText::FitText(std::string_view text, int size, int width, int maxLines) {
    SizedFont* font = size >= kMinSize && size <= kMaxSize ? FontOfSize(size) : nullptr;
    if (font == nullptr || width <= 0 || maxLines < 1 || text.empty()) return std::string(text);
    const bool keepNewLines = maxLines > 1;
    const std::string flat = FlattenBreaks(text, keepNewLines);
    std::vector<std::string> lines;
    bool whole = true;
    // What GetText lays out, less the ellipsis: the lines and their breaks are paid from this.
    size_t bytes = kMaxTextBytes - kEllipsis.size();
    for (const std::string& paragraph : keepNewLines ? SplitLines(flat) : std::vector<std::string>{flat}) {
        if (!BreakParagraph(font->font.get(), paragraph, width, static_cast<size_t>(maxLines), bytes,
                            lines)) {
            whole = false;
            break;
        }
    }
    if (!whole && !lines.empty()) {
        std::string& last = lines.back();
        const int ellipsis = LineWidth(font->font.get(), std::string(kEllipsis));
        last.resize(FittingStart(font->font.get(), last, width, ellipsis));
        last += kEllipsis;
    }
    std::string fitted;
    for (size_t i = 0; i < lines.size(); ++i) fitted += (i == 0 ? "" : "\n") + lines[i];
    return fitted;
}

int SystemFontText::LineHeight(int size) {
    SizedFont* font = size >= kMinSize && size <= kMaxSize ? FontOfSize(size) : nullptr;
    return font != nullptr ? TTF_FontLineSkip(font->font.get()) : 0;
}

IntPoint SystemFontText::DrawText(std::string_view text, int size, int x, int y, int anchor, uint32_t rgba) {
    const std::shared_ptr<const TextLayout> layout = GetText(text, size);
    if (layout == nullptr) {
        return {};
    }
    const IntPoint corner = ApplyAnchor({x, y}, {layout->width, layout->height}, anchor);
    layout->Draw(corner.x, corner.y, rgba);
    return {layout->width, layout->height};
}

void SystemFontText::Clear() {
    TextCache& cache = Cache();
    cache.texts.clear();
    cache.order.clear();
    cache.fonts.clear();
    cache.page.reset();
}

size_t SystemFontText::CachedCount() { return Cache().texts.size(); }
