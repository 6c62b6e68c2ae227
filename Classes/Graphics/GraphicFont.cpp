/*
 * Builds bitmap fonts from XML and measures and draws text with them. LoadGameFonts loads the
 * texture pieces first, then has FromXml copy the pieces each font names, and files the results in
 * a registry that Find searches. MeasureWidth and DrawText walk the text in the same way, with
 * GlyphAdvance deciding what is skipped, so a change to the stepping in one must be made in the
 * other or centred and right-aligned text shifts.
 */
#include "Graphics/GraphicFont.h"

#include <algorithm>
#include <cmath>

#include "App/Log.h"
#include "App/Utf8.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"

namespace {

// Built on first use. The transparent comparator lets Find search with a string_view without
// making a string.
std::map<std::string, std::unique_ptr<GraphicFont>, std::less<>>& Fonts() {
    static std::map<std::string, std::unique_ptr<GraphicFont>, std::less<>> fonts;
    return fonts;
}

}  // namespace

std::unique_ptr<GraphicFont> GraphicFont::FromXml(xmlNode* node) {
    auto font = std::make_unique<GraphicFont>();
    font->name_ = XU_GetStringAttribute(node, "NAME");
    XU_GetIntInRange(node, "SPACING", -kMaxSpacing, kMaxSpacing, font->spacing_, XmlPresence::Optional);
    if (font->name_.empty()) {
        LogPrintf("Font error : font without NAME\n");
        return nullptr;
    }
    for (xmlNode* glyph = XU_FirstChildElement(node); glyph != nullptr; glyph = XU_NextElement(glyph)) {
        if (!XU_IsNamed(glyph, "glyph") || static_cast<int>(font->glyphs_.size()) >= kMaxGlyphs) {
            continue;
        }
        const std::string character = XU_GetStringAttribute(glyph, "CHAR");
        const std::string image = XU_GetStringAttribute(glyph, "IMAGE");
        const RC_TEXTURE* piece = TextureManager::GetTexture(image);
        if (character.empty() || piece == nullptr) {
            LogPrintf("Font error : %s - glyph \"%s\" image \"%s\" not loaded\n", font->name_.c_str(),
                      character.c_str(), image.c_str());
            continue;
        }
        size_t offset = 0;
        // Only the first code point of CHAR counts, and a later glyph for the same character
        // replaces the earlier image.
        font->glyphs_[NextCodepoint(character, offset)] = *piece;
        font->lineHeight_ = std::max(font->lineHeight_, piece->GetHeight());
    }
    if (font->glyphs_.empty()) {
        LogPrintf("Font error : %s has no glyph\n", font->name_.c_str());
        return nullptr;
    }
    // Needs the finished glyph map: a blank is as wide as "0", or half the line height without
    // one, so 36 gives 18. SPACE may then override it.
    const RC_TEXTURE* zero = font->GetGlyph('0');
    const int defaultSpace = zero != nullptr ? zero->GetWidth() : font->lineHeight_ / 2;
    font->spaceWidth_ = defaultSpace;
    XU_GetIntInRange(node, "SPACE", 0, kMaxSpaceWidth, font->spaceWidth_, XmlPresence::Optional);
    return font;
}

GraphicFont* GraphicFont::Find(std::string_view name) {
    const auto found = Fonts().find(name);
    return found != Fonts().end() ? found->second.get() : nullptr;
}

void GraphicFont::Register(std::unique_ptr<GraphicFont> font) {
    if (font) {
        const std::string name = font->name_;
        // A font already filed under this name is destroyed here, so pointers that Find gave out
        // for it end with it.
        Fonts()[name] = std::move(font);
    }
}

void GraphicFont::ClearAll() { Fonts().clear(); }

const RC_TEXTURE* GraphicFont::GetGlyph(uint32_t codepoint) const {
    const auto found = glyphs_.find(codepoint);
    return found != glyphs_.end() ? &found->second : nullptr;
}

int GraphicFont::GlyphAdvance(uint32_t codepoint, const RC_TEXTURE* glyph) const {
    if (glyph != nullptr) return glyph->GetWidth();
    return codepoint == ' ' ? spaceWidth_ : -1;
}

// Spacing goes only between characters that advance, not before the first. Two glyphs 20 wide with
// spacing -2 give 20 - 2 + 20 = 38, or 19 at scale 0.5; rounding happens once, at the end.
int GraphicFont::MeasureWidth(std::string_view text, float scale) const {
    float width = 0.0f;
    bool first = true;
    for (size_t offset = 0; offset < text.size();) {
        const uint32_t codepoint = NextCodepoint(text, offset);
        const RC_TEXTURE* glyph = GetGlyph(codepoint);
        const int advance = GlyphAdvance(codepoint, glyph);
        if (advance < 0) {
            continue;
        }
        width += (first ? 0 : spacing_) * scale + advance * scale;
        first = false;
    }
    return static_cast<int>(std::lround(width));
}

void GraphicFont::DrawText(std::string_view text, int x, int y, float scale, int align) const {
    const int width = MeasureWidth(text, scale);
    // For a width of 38 and x = 100, the pen starts at 81 when centred and at 62 when
    // right-aligned.
    float penX = static_cast<float>(align == 1 ? x - width / 2 : (align == 2 ? x - width : x));
    // Each glyph hangs from its lower left corner on this line, so the tallest one reaches up to y
    // and shorter ones stand level with it.
    const float baseline = y + lineHeight_ * scale;
    bool first = true;
    for (size_t offset = 0; offset < text.size();) {
        const uint32_t codepoint = NextCodepoint(text, offset);
        const RC_TEXTURE* glyph = GetGlyph(codepoint);
        const int advance = GlyphAdvance(codepoint, glyph);
        if (advance < 0) {
            continue;
        }
        if (!first) {
            penX += spacing_ * scale;
        }
        first = false;
        if (glyph != nullptr) {
            glyph->DrawTransformed(penX, baseline, 0.0f, static_cast<float>(glyph->GetHeight()), scale, scale,
                                   0.0f, false);
        }
        penX += advance * scale;
    }
}

int LoadGameFonts() {
    XmlDocPtr doc = LoadXmlResource("ui.xml");
    xmlNode* root = XU_GetRoot(doc.get());
    if (root == nullptr) {
        return 0;
    }
    // A separate pass over all elements, since FromXml drops glyphs whose pieces are not loaded
    // yet; a font may thus stand before its textures in the file.
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        TextureManager::ReadResourceNode(child);
    }
    int built = 0;
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        if (XU_IsNamed(child, "font")) {
            std::unique_ptr<GraphicFont> font = GraphicFont::FromXml(child);
            built += font ? 1 : 0;
            GraphicFont::Register(std::move(font));
        }
    }
    return built;
}
