#pragma once
// "PatchDownload": the progress panel over the title while patches are checked, downloaded,
// unpacked and installed: a message image for the stage, a percent text with a bar that fills
// with it, and four dots of which one is missing, the gap running along the row. The patch
// manager feeds it from the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

class UIPanelImage;

class ScenePatchDownload : public Scene {
public:
    static constexpr const char* kName = "PatchDownload";
    ScenePatchDownload();

    void OnInit() override;
    void OnRelease() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildProgressPanel();
    // A fraction 0..1 (clamped): the percent text, the stage image and the dots' place.
    void SetProgress(float fraction);
    void SetMessageImage(const std::string& image);
    void HideProgress();

    int32_t Phase() const { return phase; }

private:
    UIElement* ProgressText() const;
    UIPanelImage* MessageImage() const;
    UIElement* Dot(int index) const;
    void PlaceMessageBesideDots();
    void FillProgressBar(float fraction) const;

    std::string dotImage;
    std::vector<std::string> messageImages;
    int32_t phase = 0;
    int64_t dotClock = 0;
    bool built = false;
};
