#pragma once
// What the one-column list screens of the gifts share: the dimmed backdrop under the screen's
// template with its sample unit hidden, and a fresh copy of the template's scroll panel for every
// build, so that a rebuilt list starts empty and scrolled to its start.
#include <memory>
#include <string_view>

class Scene;
class UIElement;
class UIScrollablePanel;

namespace gift_list_screen {
// The backdrop, then every element of the template group named like the scene, the sample unit hidden.
void BuildFrame(Scene& scene, std::string_view sampleUnit);
// Takes the template's panel out of the scene and makes a fresh one with empty content bounds; the
// caller fills it, loads it and adds it. `list` is the new panel, or null when the element is no
// scroll panel.
std::unique_ptr<UIElement> FreshListPanel(Scene& scene, std::string_view panel, UIScrollablePanel*& list);
}  // namespace gift_list_screen
