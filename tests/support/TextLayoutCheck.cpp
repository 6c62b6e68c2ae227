#include "support/TextLayoutCheck.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "UI/UIPanel.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIStatic.h"

namespace {

struct Clip {
    int32_t x0 = INT_MIN, y0 = INT_MIN, x1 = INT_MAX, y1 = INT_MAX;
};

Clip Narrowed(Clip clip, const UIPanel& panel) {
    if (!panel.IsClipping()) return clip;
    const UIPoint at = panel.GetAbsolutePosition();
    const UISize size = panel.GetSize();
    if (!panel.IsClipFullWidth()) {
        clip.x0 = std::max(clip.x0, at.x);
        clip.x1 = std::min(clip.x1, at.x + size.width);
    }
    if (!panel.IsClipFullHeight()) {
        clip.y0 = std::max(clip.y0, at.y);
        clip.y1 = std::min(clip.y1, at.y + size.height);
    }
    return clip;
}

int32_t AlignedLeft(int32_t x, int32_t boxWidth, int32_t width, int32_t align) {
    if (align == 1) return x + (boxWidth - width) / 2;
    if (align == 2) return x + boxWidth - width;
    return x;
}

// An opaque box drawn at a step of the tree's drawing order: a framed panel or a solid fill.
struct Cover {
    size_t order;
    int32_t x0, y0, x1, y1;
};

struct Walk {
    std::vector<ShownText> texts;
    std::vector<size_t> textOrder;
    std::vector<Cover> covers;
    size_t order = 0;
};

void NoteCover(const UIPanel& panel, Clip clip, Walk& walk) {
    const bool framed = dynamic_cast<const UIPanelImage9Pieces*>(&panel) != nullptr;
    if (!framed && !(panel.IsFill() && panel.GetColor().a == 255)) return;
    const UIPoint at = panel.GetAbsolutePosition();
    walk.covers.push_back({walk.order, std::max(at.x, clip.x0), std::max(at.y, clip.y0),
                           std::min(at.x + panel.GetSize().width, clip.x1),
                           std::min(at.y + panel.GetSize().height, clip.y1)});
}

void Collect(const UIElement& element, const std::string& path, Clip clip, Walk& walk) {
    if (!element.IsRender()) return;
    ++walk.order;
    const std::string here = path.empty() ? element.GetName() : path + "/" + element.GetName();
    if (const auto* text = dynamic_cast<const UIStatic*>(&element)) {
        const std::string& shown = text->GetShownText();
        if (shown.empty()) return;
        const UIPoint at = text->GetAbsolutePosition();
        const int32_t width = text->GetTextWidth();
        const int32_t height = text->GetTextHeight() > 0 ? text->GetTextHeight() : text->GetSize().height;
        ShownText item{here, shown, 0, at.y, 0, at.y + height, text->GetSize().width};
        item.x0 = AlignedLeft(at.x, text->GetSize().width, width, text->GetAlign());
        item.x1 = item.x0 + width;
        // What a clipping panel hides is not shown; a text wholly hidden does not count.
        item.x0 = std::max(item.x0, clip.x0);
        item.y0 = std::max(item.y0, clip.y0);
        item.x1 = std::min(item.x1, clip.x1);
        item.y1 = std::min(item.y1, clip.y1);
        if (item.x0 < item.x1 && item.y0 < item.y1) {
            walk.texts.push_back(item);
            walk.textOrder.push_back(walk.order);
        }
        return;
    }
    const auto* panel = dynamic_cast<const UIPanel*>(&element);
    if (panel == nullptr) return;
    NoteCover(*panel, clip, walk);
    const Clip inner = Narrowed(clip, *panel);
    std::vector<UIElement*> children;
    element.GetChildren(children);
    for (const UIElement* child : children) Collect(*child, here, inner, walk);
}

// Whether a box drawn later hides the whole text (a button waiting under a panel of another tab).
bool Covered(const ShownText& text, size_t order, const std::vector<Cover>& covers) {
    for (const Cover& c : covers) {
        if (c.order > order && c.x0 <= text.x0 && c.y0 <= text.y0 && text.x1 <= c.x1 && text.y1 <= c.y1)
            return true;
    }
    return false;
}

}  // namespace

std::vector<ShownText> ShownTexts(const UIElement& root) {
    Walk walk;
    Collect(root, {}, Clip{}, walk);
    std::vector<ShownText> shown;
    for (size_t i = 0; i < walk.texts.size(); ++i) {
        if (!Covered(walk.texts[i], walk.textOrder[i], walk.covers)) shown.push_back(walk.texts[i]);
    }
    return shown;
}

std::vector<std::string> TextLayoutFaults(const UIElement& root, int screenWidth, int screenHeight,
                                          int slack) {
    // A text wholly outside the screen is parked there (a notice waiting to slide in): the player
    // sees none of it, so it can neither reach past the screen nor cover another text.
    std::vector<ShownText> texts = ShownTexts(root);
    std::erase_if(texts, [&](const ShownText& t) {
        return t.x1 <= 0 || t.y1 <= 0 || t.x0 >= screenWidth || t.y0 >= screenHeight;
    });
    std::vector<std::string> faults;
    auto describe = [](const ShownText& t) { return t.path + " \"" + t.text + "\""; };
    for (const ShownText& t : texts) {
        // A box of width 0 is sized by its text; every other box holds its text's width.
        if (t.boxWidth > 0 && t.x1 - t.x0 > t.boxWidth + 1)
            faults.push_back(describe(t) + " is " + std::to_string(t.x1 - t.x0) + " px wide in a box of " +
                             std::to_string(t.boxWidth));
        if (t.x0 < 0 || t.y0 < 0 || t.x1 > screenWidth || t.y1 > screenHeight) {
            std::ostringstream where;
            where << describe(t) << " reaches past the screen (" << t.x0 << "," << t.y0 << ")-(" << t.x1
                  << "," << t.y1 << ")";
            faults.push_back(where.str());
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText& a = texts[i];
            const ShownText& b = texts[j];
            const int32_t wide = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const int32_t tall = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (wide > slack && tall > slack) faults.push_back(describe(a) + " overlaps " + describe(b));
        }
    }
    return faults;
}
