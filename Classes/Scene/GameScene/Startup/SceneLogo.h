#pragma once
// "Logo": the publisher's and the studio's logos, 2.5 s each, then the title. A tap skips ahead
// once the logo on show has been up for a second. The engine starts with the title, so only
// something that opens "Logo" by name runs it.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneLogo : public Scene {
public:
    static constexpr const char* kName = "Logo";
    static constexpr int64_t kLogoMs = 2500;
    static constexpr int64_t kTapGuardMs = 1000;

    SceneLogo();

    void OnInit() override;
    void OnHide() override {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnUpdate() override;

    int32_t Step() const { return step; }

private:
    void AddLogo(const std::string& panelName, const std::string& image);
    void ShowStudioLogo();

    std::string publisherLogoName;
    std::string studioLogoName;
    int32_t step = 1;
    int64_t stepStartMs = -1;
};
