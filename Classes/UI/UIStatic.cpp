#include "UI/UIStatic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Graphics/GraphicFont.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/SystemFontText.h"
#include "UI/UIDrawing.h"

namespace {
// The left edge of a line of `width` aligned inside a box of `boxWidth` starting at x.
int32_t AlignedX(int32_t x, int32_t boxWidth, int32_t width, int32_t align) {
    if (align == 1) return x + (boxWidth - width) / 2;
    if (align == 2) return x + boxWidth - width;
    return x;
}
}  // namespace

UIStatic::UIStatic(std::string_view name) : UIElement(name) { SetTouchable(false); }

void UIStatic::SetText(std::string_view text) { text_ = text; }

const std::string& UIStatic::GetShownText() const {
    if (fit_ == TextFit::None || fit_ == TextFit::Shrink || text_.empty() ||
        GraphicFont::Find(fontName_) != nullptr)
        return text_;
    const UISize box = GetSize();
    int32_t lines = 1;
    if (fit_ == TextFit::Wrap) {
        const int32_t lineHeight = SystemFontText::LineHeight(fontSize_);
        lines = lineHeight > 0 ? std::max<int32_t>(1, box.height / lineHeight) : 1;
    }
    std::string key =
        std::to_string(fontSize_) + ":" + std::to_string(box.width) + ":" + std::to_string(lines) + ":";
    key += text_;
    if (key != fittedFor_) {
        fitted_ = SystemFontText::FitText(text_, fontSize_, box.width, lines);
        fittedFor_ = std::move(key);
    }
    return fitted_;
}

int32_t UIStatic::GetShownFontSize() const {
    if (fit_ != TextFit::Shrink || text_.empty() || GraphicFont::Find(fontName_) != nullptr) return fontSize_;
    const int32_t smallest = std::max(1, fontSize_ / 2);
    for (int32_t size = fontSize_; size > smallest; --size) {
        const auto layout = SystemFontText::GetText(text_, size);
        if (!layout || layout->GetWidth() <= GetSize().width) return size;
    }
    return smallest;
}

int32_t UIStatic::GetTextWidth() const {
    if (text_.empty()) return 0;
    if (const GraphicFont* font = GraphicFont::Find(fontName_))
        return font->MeasureWidth(text_, GraphicFontScale(*font));
    const auto layout = SystemFontText::GetText(GetShownText(), GetShownFontSize());
    return layout ? layout->GetWidth() : 0;
}

int32_t UIStatic::GetTextLeft() const { return AlignedX(0, GetSize().width, GetTextWidth(), align_); }

void UIStatic::Draw(UIPoint offset) {
    if (!IsRender() || text_.empty()) return;
    UIPoint at{offset.x + GetPosition().x, offset.y + GetPosition().y};
    const int32_t boxWidth = GetSize().width;
    if (const GraphicFont* font = GraphicFont::Find(fontName_)) {
        ScopedDrawColor tint(UIDrawing::ToRgba(GetColor()));
        const float scale = GraphicFontScale(*font);
        const int32_t width = font->MeasureWidth(text_, scale);
        const int32_t x = AlignedX(at.x, boxWidth, width, align_);
        font->DrawText(text_, x, at.y, scale);
        drawnHeight_ = static_cast<int32_t>(std::lround(font->GetLineHeight() * scale));
        drawnLines_.assign(1, UIRect{x, at.y, width, drawnHeight_});
        return;
    }
    const int32_t size = GetShownFontSize();
    const auto layout = SystemFontText::GetText(GetShownText(), size);
    if (!layout) return;
    const int32_t x = AlignedX(at.x, boxWidth, layout->GetWidth(), align_);
    const int32_t lineHeight = SystemFontText::LineHeight(size);
    // A shrunk figure stands on the middle of the line it was designed for.
    at.y += (SystemFontText::LineHeight(fontSize_) - lineHeight) / 2;
    drawnLines_.clear();
    for (size_t line = 0; line < layout->lines.size(); ++line) {
        drawnLines_.push_back({x + layout->LineLeft(line, align_),
                               at.y + static_cast<int32_t>(line) * lineHeight, layout->lines[line].width,
                               lineHeight});
    }
    if ((outline_ & 0xFFu) != 0) {
        // The ring is kept as 0xRRGGBBAA; the text layer takes the drawing order of UIColor.
        const UIColor ring{static_cast<uint8_t>(outline_ >> 24), static_cast<uint8_t>(outline_ >> 16),
                           static_cast<uint8_t>(outline_ >> 8), static_cast<uint8_t>(outline_)};
        for (const auto& [dx, dy] :
             {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
            layout->Draw(x + dx, at.y + dy, UIDrawing::ToRgba(ring), align_);
    }
    layout->Draw(x, at.y, UIDrawing::ToRgba(GetColor()), align_);
    drawnHeight_ = layout->GetHeight();
}
