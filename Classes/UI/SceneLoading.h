#pragma once
// "Loading": the busy overlay opened when a request was queued and closed by its reply handler. It
// takes every touch. Its back screen and images appear only after the delay the opener set; the
// visit flag builds "LoadingVisit" instead of "Loading". While armed (a friend visit), it replaces
// the scene with "MainField" once the visit time has passed since it opened.
#include <cstdint>
#include <functional>

#include "UI/Scene.h"

class SceneLoading : public Scene {
public:
    static constexpr const char* kName = "Loading";
    SceneLoading();

    // Set by the opener before opening; reset when the overlay closes.
    int32_t delayMs = 0;
    bool visit = false;
    bool armed = false;

    int64_t GetInitTime() const { return initTimeMs_; }
    bool AreImagesShown() const { return imagesShown_; }

    // The friend-visit wait in ms (the game constant FRIEND_VISIT_T_VALUE), set by the player-state side.
    static void SetVisitWaitSource(std::function<int64_t()> source);

    void OnInit() override;
    void OnRelease() override;
    void OnUpdate() override;
    int32_t OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) override;

private:
    void SetImagesShown(bool shown);

    int64_t initTimeMs_ = 0;
    bool imagesShown_ = false;
};
