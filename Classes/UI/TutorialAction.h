#pragma once
// One action of a tutorial phase (an entry of Tutorial.json). `scene` names the screen it acts on;
// `type` is its kind, one of TutorialManager's known kinds: some the guide runs itself when the
// scene opens, the others the screens they concern read through the guide.
#include <cstdint>
#include <string>

struct TutorialAction {
    static constexpr const char* kDefaultArrow = "DownArrow_TutorialUI";

    std::string scene;
    std::string type;
    std::string subtype;
    std::string uiUnit;
    std::string arrow = kDefaultArrow;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    std::string text;
};
