#pragma once
// One action of a tutorial phase (an entry of Tutorial.json). `scene` names the screen it acts on;
// `type` says what it does ("UIArrow", "ScrollTo", "CloseScene" are run by the guide itself; the
// others, such as "DisableUI", "DelayPopup", "CameraMove", "AutoAdvanceQuest", "ShowReviewPopup",
// "VisitLairFirst", "DropItemArrow", "DragonUIArrow", are read by the screens they concern).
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
