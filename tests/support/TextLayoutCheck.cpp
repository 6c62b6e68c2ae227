/*
 * Examines a tree of UI elements as it would be drawn and reports layout faults as sentences, an
 * empty list meaning that none was found. Recursive walks follow the rendered elements from the
 * root, building a slash-separated path for the messages and narrowing a clip rectangle at each
 * clipping panel. ShownTexts gathers texts together with opaque boxes and drops the texts that a
 * later box hides; TextLayoutFaults tests the rest against their own boxes, the screen and each
 * other. Buttons and framed panels have walks of their own, based on ScreenBox. The far edges x1
 * and y1 lie just past the last pixel.
 */
#include "support/TextLayoutCheck.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "App/Utf8.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIStatic.h"
#include "support/WidgetBoxes.h"

namespace {

// Starts as the whole int32_t range, so a tree without clipping panels cuts nothing off.
struct Clip {
    int32_t x0 = INT_MIN, y0 = INT_MIN, x1 = INT_MAX, y1 = INT_MAX;
};

// Intersects the clip with the panel's box: 0 to 100 and a panel at 80 that is 50 wide give 80 to
// 100. A full-width or full-height panel leaves the outer limits of that direction alone. A panel
// apart from the clip leaves x0 above x1, or y0 above y1, which the visibility tests take as
// nothing shown.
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

// For a box at 10 that is 100 wide and a text 40 wide, align 1 gives 40, align 2 gives 70 and any
// other value gives 10. A centred text wider than its box starts left of it: 120 wide gives 0.
int32_t AlignedLeft(int32_t x, int32_t boxWidth, int32_t width, int32_t align) {
    if (align == 1) return x + (boxWidth - width) / 2;
    if (align == 2) return x + boxWidth - width;
    return x;
}

// An opaque box drawn at a step of the tree's drawing order: a framed panel or a solid fill.
struct Cover {
    // Compared with a text's own number: the higher one is drawn on top.
    size_t order;
    int32_t x0, y0, x1, y1;
};

// What one walk gathers. texts and textOrder run in parallel, entry i of one belonging to entry i
// of the other, so they must be appended together. order counts the rendered elements met so far.
struct Walk {
    std::vector<ShownText> texts;
    std::vector<size_t> textOrder;
    std::vector<Cover> covers;
    size_t order = 0;
};

void NoteCover(const UIPanel& panel, Clip clip, Walk& walk) {
    const bool framed = dynamic_cast<const UIPanelImage9Pieces*>(&panel) != nullptr;
    // A nine-piece image is taken as opaque whatever its colour; a plain fill counts only at alpha
    // 255, as a text would show through a lower one.
    if (!framed && !(panel.IsFill() && panel.GetColor().a == 255)) return;
    const UIPoint at = panel.GetAbsolutePosition();
    // Cut to the clip, so that a panel hides nothing where it is not drawn itself.
    walk.covers.push_back({walk.order, std::max(at.x, clip.x0), std::max(at.y, clip.y0),
                           std::min(at.x + panel.GetSize().width, clip.x1),
                           std::min(at.y + panel.GetSize().height, clip.y1)});
}

void Collect(const UIElement& element, const std::string& path, Clip clip, Walk& walk) {
    // An element that is not rendered ends the walk for everything below it too.
    if (!element.IsRender()) return;
    // Raised before the children are visited, so a panel has a lower number than its contents and
    // its background is never taken to cover its own texts.
    ++walk.order;
    const std::string here = path.empty() ? element.GetName() : path + "/" + element.GetName();
    // A text is a leaf of this walk: each way out of the block returns, so children of a UIStatic
    // are not looked at.
    if (const auto* text = dynamic_cast<const UIStatic*>(&element)) {
        const std::string& shown = text->GetShownText();
        if (shown.empty()) return;
        const UIPoint at = text->GetAbsolutePosition();
        const int32_t width = text->GetTextWidth();
        // Without a measured height the box's own is used; with 0 the text would count as hidden
        // below.
        const int32_t height = text->GetTextHeight() > 0 ? text->GetTextHeight() : text->GetSize().height;
        ShownText item{here,
                       shown,
                       0,
                       at.y,
                       0,
                       at.y + height,
                       text->GetSize().width,
                       at.x,
                       text->GetAlign(),
                       text->GetDrawnLines()};
        // Placed from the measured text width, not the box, so x0 and x1 bound the drawn words.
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
        // One box must hold the whole text; two boxes that hide it only together do not count.
        if (c.order > order && c.x0 <= text.x0 && c.y0 <= text.y0 && text.x1 <= c.x1 && text.y1 <= c.y1)
            return true;
    }
    return false;
}

// Keeps empty lines: "a\n" gives "a" and "". Even an empty text gives one line, so callers can
// take back() unchecked.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

std::string LastCharacter(const std::string& line) {
    size_t at = line.size();
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the byte that starts the character.
    // In the six bytes of "好吗" it passes 5 and 4 and stops at 3. The loop's work is all in its
    // condition, and an empty line gives "".
    while (at > 0 && (static_cast<unsigned char>(line[--at]) & 0xC0) == 0x80) {
    }
    return line.substr(at);
}

// Chinese is set with no closing mark at a line's start and no opening one at its end.
void AddLineBreakFaults(const ShownText& t, const std::string& name, std::vector<std::string>& faults) {
    const std::vector<std::string> lines = SplitLines(t.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        size_t offset = 0;
        // Only breaks inside the text count, so the start of the first line and the end of the
        // last are exempt.
        if (i > 0 && IsClosingPunctuation(NextCodepoint(line, offset)))
            faults.push_back(name + " starts line " + std::to_string(i + 1) + " with closing punctuation");
        const std::string last = LastCharacter(line);
        // Back to 0, as decoding starts at the front of another string.
        offset = 0;
        if (i + 1 < lines.size() && IsOpeningPunctuation(NextCodepoint(last, offset)))
            faults.push_back(name + " ends line " + std::to_string(i + 1) + " with opening punctuation \"" +
                             last + "\"");
    }
}

// A wrapped Chinese text does not end in a stub: a last line of one or two characters ("吗？")
// under a full line reads as a fragment left over.
void AddStubFaults(const ShownText& t, const std::string& name, std::vector<std::string>& faults) {
    constexpr size_t kStub = 2;
    constexpr size_t kFullLine = 6;
    const std::vector<std::string> lines = SplitLines(t.text);
    if (lines.size() < 2) return;
    const std::string& last = lines.back();
    const std::string& above = lines[lines.size() - 2];
    // A space in either line is taken as a sign of text set in words, where a short last line is
    // no stub. A last line of ASCII alone, such as a number, passes too, and so does an empty one.
    const bool spaced = last.find(' ') != std::string::npos || above.find(' ') != std::string::npos;
    const bool asciiOnly = std::all_of(last.begin(), last.end(), [](char c) { return (c & 0x80) == 0; });
    // Lengths are counted in characters, not bytes: "吗？" is 2 although it takes six bytes. Under a
    // line of six characters it is reported, under one of five it is not.
    if (!spaced && !asciiOnly && DecodeUtf8(last).size() <= kStub && DecodeUtf8(above).size() >= kFullLine)
        faults.push_back(name + " ends in the stub line \"" + last + "\"");
}

// Each line of a wrapped text stands where the same words as a single line would stand.
void AddAlignmentFaults(const ShownText& t, const std::string& name, std::vector<std::string>& faults) {
    if (t.lines.size() < 2) return;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const UIRect& line = t.lines[i];
        const int32_t single = AlignedLeft(t.boxX, t.boxWidth, line.width, t.align);
        if (std::abs(line.x - single) > 1)
            faults.push_back(name + " line " + std::to_string(i + 1) + " starts at x " +
                             std::to_string(line.x) + ", a single line there at " + std::to_string(single) +
                             " (align " + std::to_string(t.align) + ")");
    }
}

// The box is kept whole, not cut to the clip, so a button that is partly hidden is still judged by
// its full size.
struct ShownButton {
    std::string path;
    UIRect drawn;
};

void CollectButtons(const UIElement& element, const std::string& path, Clip clip, const UIElement* skip,
                    std::vector<ShownButton>& buttons) {
    if (!element.IsRender()) return;
    const std::string here = path.empty() ? element.GetName() : path + "/" + element.GetName();
    const auto* panel = dynamic_cast<const UIPanel*>(&element);
    if (panel == nullptr) return;
    // Only the skipped element itself is left out; the walk still goes on to its children.
    if (panel->IsButton() && &element != skip) {
        const UIRect r = ScreenBox(element);
        // At least one pixel must lie inside the clip, otherwise the button is not listed.
        if (std::max(r.x, clip.x0) < std::min(r.x + r.width, clip.x1) &&
            std::max(r.y, clip.y0) < std::min(r.y + r.height, clip.y1))
            buttons.push_back({here, r});
    }
    const Clip inner = Narrowed(clip, *panel);
    std::vector<UIElement*> children;
    element.GetChildren(children);
    for (const UIElement* child : children) CollectButtons(*child, here, inner, skip, buttons);
}

// Writes the corners, not the size: 30 by 40 at (10,20) reads (10,20)-(40,60).
std::string Describe(const UIRect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + ")-(" + std::to_string(r.x + r.width) +
           "," + std::to_string(r.y + r.height) + ")";
}

}  // namespace

std::vector<std::string> LineFaults(const ShownText& text) {
    std::vector<std::string> faults;
    const std::string name = text.path + " \"" + text.text + "\"";
    AddLineBreakFaults(text, name, faults);
    AddStubFaults(text, name, faults);
    AddAlignmentFaults(text, name, faults);
    return faults;
}

std::vector<std::string> ButtonLayoutFaults(const UIElement& root, int screenWidth, int screenHeight) {
    std::vector<ShownButton> buttons;
    CollectButtons(root, {}, Clip{}, nullptr, buttons);
    std::vector<std::string> faults;
    const UIRect screen{0, 0, screenWidth, screenHeight};
    for (const ShownButton& b : buttons) {
        const UIRect& r = b.drawn;
        // A box that only touches the screen's edge from outside shows no pixel and counts as
        // parked. On a screen 100 wide, a button 20 wide is reported at x 90 but not at x 100.
        const bool parked =
            r.x + r.width <= 0 || r.y + r.height <= 0 || r.x >= screenWidth || r.y >= screenHeight;
        if (!parked && !BoxInside(r, screen, 0))
            faults.push_back("button " + b.path + " reaches past the screen " + Describe(r));
    }
    return faults;
}

std::vector<std::string> ButtonsOutsideFrame(const UIElement& root, const UIElement& frame, int& count) {
    std::vector<ShownButton> buttons;
    CollectButtons(root, {}, Clip{}, &frame, buttons);
    // Lets the caller tell a tree without buttons from one whose buttons all lie inside the frame.
    count = static_cast<int>(buttons.size());
    std::vector<std::string> faults;
    const UIRect held = ScreenBox(frame);
    for (const ShownButton& b : buttons) {
        if (!BoxInside(b.drawn, held, 0))
            faults.push_back("button " + b.path + " drawn at " + Describe(b.drawn) + " lies outside " +
                             frame.GetName() + " drawn at " + Describe(held));
    }
    return faults;
}

namespace {

// Unlike ShownButton, the box here is already cut to the clip, so two frames are compared by their
// visible parts.
struct ShownFrame {
    std::string path;
    UIRect drawn;
};

// A frame is added before its children are visited, so the list comes out in the order of the
// walk. FramesAcrossEdges relies on this to know which frame lies on top.
void CollectFrames(const UIElement& element, const std::string& path, Clip clip,
                   std::vector<ShownFrame>& frames) {
    if (!element.IsRender()) return;
    const std::string here = path.empty() ? element.GetName() : path + "/" + element.GetName();
    const auto* panel = dynamic_cast<const UIPanel*>(&element);
    if (panel == nullptr) return;
    if (dynamic_cast<const UIPanelImage9Pieces*>(panel) != nullptr) {
        const UIRect r = ScreenBox(element);
        const int32_t x0 = std::max(r.x, clip.x0), y0 = std::max(r.y, clip.y0);
        const int32_t x1 = std::min(r.x + r.width, clip.x1), y1 = std::min(r.y + r.height, clip.y1);
        if (x0 < x1 && y0 < y1) frames.push_back({here, UIRect{x0, y0, x1 - x0, y1 - y0}});
    }
    const Clip inner = Narrowed(clip, *panel);
    std::vector<UIElement*> children;
    element.GetChildren(children);
    for (const UIElement* child : children) CollectFrames(*child, here, inner, frames);
}

}  // namespace

std::vector<std::string> FramesAcrossEdges(const UIElement& root, int& count) {
    std::vector<ShownFrame> frames;
    CollectFrames(root, {}, Clip{}, frames);
    // A frame that one drawn after it hides whole is not seen (a button under a panel laid over
    // its bar).
    std::vector<ShownFrame> seen;
    for (size_t at = 0; at < frames.size(); ++at) {
        bool hidden = false;
        for (size_t later = at + 1; later < frames.size() && !hidden; ++later) {
            // A frame nested below this one does not hide it, even when it fills it whole. The
            // added slash keeps "bar" from matching "bar2/x".
            hidden = frames[later].path.rfind(frames[at].path + "/", 0) != 0 &&
                     BoxInside(frames[at].drawn, frames[later].drawn, 0);
        }
        if (!hidden) seen.push_back(frames[at]);
    }
    frames = std::move(seen);
    // Counts the frames left after the hidden ones are gone.
    count = static_cast<int>(frames.size());
    std::vector<std::string> faults;
    for (size_t i = 0; i < frames.size(); ++i) {
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const UIRect& a = frames[i].drawn;
            const UIRect& b = frames[j].drawn;
            // Frames that are apart and frames that lie one inside the other pass; only a partial
            // overlap is reported, such as 0 to 100 against 90 to 120 at the same height. This
            // holds for a nested frame that sticks out of its parent too.
            if (!BoxesMeet(a, b) || BoxInside(a, b, 0) || BoxInside(b, a, 0)) continue;
            faults.push_back("frame " + frames[j].path + " drawn at " + Describe(b) +
                             " lies across the edge of " + frames[i].path + " drawn at " + Describe(a));
        }
    }
    return faults;
}

std::vector<ShownText> ShownTexts(const UIElement& root) {
    Walk walk;
    Collect(root, {}, Clip{}, walk);
    std::vector<ShownText> shown;
    // A second pass, because a box that covers a text comes later in the walk than the text
    // itself.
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
    // x0 and x1 are already cut by clipping panels, so the width test sees only the visible part
    // of a text. One pixel over the box's width is let through.
    for (const ShownText& t : texts) {
        // A box of width 0 is sized by its text; every other box holds its text's width.
        if (t.boxWidth > 0 && t.x1 - t.x0 > t.boxWidth + 1)
            faults.push_back(describe(t) + " is " + std::to_string(t.x1 - t.x0) + " px wide in a box of " +
                             std::to_string(t.boxWidth));
        for (std::string& fault : LineFaults(t)) faults.push_back(std::move(fault));
        // Texts wholly outside are gone by now, so what is reported here is partly on the screen.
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
            // Negative when the two are apart. Both measures must exceed the slack: texts at 0 to
            // 50 and 47 to 90 share 3 pixels and pass with a slack of 4, however tall the shared
            // part is.
            const int32_t wide = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const int32_t tall = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (wide > slack && tall > slack) faults.push_back(describe(a) + " overlaps " + describe(b));
        }
    }
    for (std::string& fault : ButtonLayoutFaults(root, screenWidth, screenHeight))
        faults.push_back(std::move(fault));
    return faults;
}
