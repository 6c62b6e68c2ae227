#pragma once
// A text widget: its text, font name, font size and alignment (0 left, 1 centre, 2 right). A widget
// that shows other players' texts fits them to its box ("fit" of the template): "clip" keeps one
// line, "wrap" breaks lines as the box's height allows; either ends a text that does not fit
// with "…". A figure that must be read whole ("shrink") is drawn in a smaller font where it is
// wider than its box. GetText returns the text as set; only the drawing is fitted.
#include <string>
#include <string_view>
#include <vector>

#include "UI/UIElement.h"

enum class TextFit { None, Clip, Wrap, Shrink };
class GraphicFont;

class UIStatic : public UIElement {
public:
    explicit UIStatic(std::string_view name = {});

    void SetText(std::string_view text) override;
    const std::string& GetText() const override { return text_; }
    void SetFontName(std::string_view font) { fontName_ = font; }
    const std::string& GetFontName() const { return fontName_; }
    void SetFontSize(int32_t size) { fontSize_ = size; }
    int32_t GetFontSize() const { return fontSize_; }
    void SetAlign(int32_t align) { align_ = align; }
    // A ring of this colour (0xRRGGBBAA) one pixel around each system-font glyph; 0 draws none.
    // Small texts on coloured panels stay legible whatever the panel's colour.
    void SetOutlineColor(uint32_t rgba) { outline_ = rgba; }
    uint32_t GetOutlineColor() const { return outline_; }
    int32_t GetAlign() const { return align_; }
    void SetTextFit(TextFit fit) { fit_ = fit; }
    TextFit GetTextFit() const { return fit_; }
    // The text as it is drawn: fitted to the box for a fitting widget with the system font.
    const std::string& GetShownText() const;
    // The system font's size the text is drawn at: the font size, or for a shrinking widget the
    // largest size down to half of it at which the text fits the box's width.
    int32_t GetShownFontSize() const;

    // Width of the laid-out text; height of the text as last drawn (0 before the first draw).
    int32_t GetTextWidth() const override;
    int32_t GetTextHeight() const override { return drawnHeight_; }
    // Where the laid-out text starts inside the widget's box, as its alignment places it.
    int32_t GetTextLeft() const;
    // Draws the text in its tint, each line aligned within the widget's width as a single line is:
    // a bitmap font when the font name names one, else the system font at the font size.
    void Draw(UIPoint offset) override;
    // Each line as last drawn: its left edge, top and width in screen points (unscaled); empty
    // before the first draw.
    const std::vector<UIRect>& GetDrawnLines() const { return drawnLines_; }

protected:
    // The size at which a bitmap font is drawn: its own size unless the widget type says otherwise.
    virtual float GraphicFontScale(const GraphicFont& /*font*/) const { return 1.0f; }

private:
    std::string text_;
    std::string fontName_;
    int32_t fontSize_ = 10;
    int32_t align_ = 0;
    int32_t drawnHeight_ = 0;
    std::vector<UIRect> drawnLines_;
    TextFit fit_ = TextFit::None;
    // The fitted text and what it was fitted for (text, size and box), kept while they hold.
    mutable std::string fitted_;
    mutable std::string fittedFor_;
    uint32_t outline_ = 0;
};
