#pragma once
// What a player would call a layout fault among the texts and buttons a widget tree shows, read
// from the tree itself after a frame has been drawn: a text wider than its box, a text reaching past
// the screen, two texts drawn over each other, a line that starts with closing punctuation ("。")
// or ends with opening punctuation ("（"), a line of a wrapped text not aligned in its box as a
// single line is, a button reaching past the screen. Texts count as shown when they and every panel
// above them are rendered, they are not wholly clipped away by a clipping panel above them and no
// framed panel or solid fill drawn after them covers them whole.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/UIGeometry.h"

class UIElement;

struct ShownText {
    std::string path;  // names from the root down, joined by "/"
    std::string text;
    int32_t x0, y0, x1, y1;  // the drawn extent, in screen pixels
    int32_t boxWidth;
    int32_t boxX = 0;  // the box's left edge on the screen
    int32_t align = 0;
    std::vector<UIRect> lines;  // each line as last drawn (none before a draw)
};

// Every shown text of the tree with its drawn extent (its laid-out width, placed by its alignment
// in its box; its height as last drawn, or its box's height before any draw).
std::vector<ShownText> ShownTexts(const UIElement& root);

// The faults of one text's lines: a line after the first starting with closing punctuation, a line
// before the last ending with opening punctuation, a Chinese text ending in a last line of one or
// two characters under a full one, a line of several not standing where the same words as a single
// line would stand in the box.
std::vector<std::string> LineFaults(const ShownText& text);

// One line per fault, naming the texts; empty when the texts are laid out cleanly on a screen of
// the given size; a text wholly outside the screen is parked there and not counted. Two extents overlap when
// they share more than `slack` pixels both ways (glyph boxes carry blank space above and below the letters).
std::vector<std::string> TextLayoutFaults(const UIElement& root, int screenWidth, int screenHeight,
                                          int slack = 2);

// Faults of the buttons the tree shows (rendered, not wholly clipped away): each one reaching past
// the screen, as drawn (a popup's scale included); a button wholly outside is parked there.
std::vector<std::string> ButtonLayoutFaults(const UIElement& root, int screenWidth, int screenHeight);

// Every shown button under `root` other than the frame itself lies inside the frame as drawn, on
// this frame of any opening scale: a button on the frame's edge or out on the dimmed screen below
// reads as one of that screen's. `buttons` counts the buttons looked at.
std::vector<std::string> ButtonsOutsideFrame(const UIElement& root, const UIElement& frame, int& buttons);

// Framed boxes (image frames) either nest or stand apart: one drawn across another's edge, partly
// inside it and partly out, reads as a tile fallen off its panel or a button lying on a panel's
// border. Boxes are taken as drawn (a popup's scale included) and cut by the clipping panels above
// them; `frames` counts the framed boxes looked at.
std::vector<std::string> FramesAcrossEdges(const UIElement& root, int& frames);
