#pragma once
// What a player would call a layout fault among the texts a widget tree shows, read from the tree
// itself after a frame has been drawn: a text wider than its box, a text reaching past the screen,
// two texts drawn over each other. Texts count as shown when they and every panel above them are
// rendered, they are not wholly clipped away by a clipping panel above them and no framed panel or
// solid fill drawn after them covers them whole.
#include <cstdint>
#include <string>
#include <vector>

class UIElement;

struct ShownText {
    std::string path;  // names from the root down, joined by "/"
    std::string text;
    int32_t x0, y0, x1, y1;  // the drawn extent, in screen pixels
    int32_t boxWidth;
};

// Every shown text of the tree with its drawn extent (its laid-out width, placed by its alignment
// in its box; its height as last drawn, or its box's height before any draw).
std::vector<ShownText> ShownTexts(const UIElement& root);

// One line per fault, naming the texts; empty when the texts are laid out cleanly on a screen of
// the given size; a text wholly outside the screen is parked there and not counted. Two extents overlap when
// they share more than `slack` pixels both ways (glyph boxes carry blank space above and below the letters).
std::vector<std::string> TextLayoutFaults(const UIElement& root, int screenWidth, int screenHeight,
                                          int slack = 2);
