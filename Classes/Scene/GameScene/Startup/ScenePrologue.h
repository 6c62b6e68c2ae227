#pragma once
// "Prologue": the opening story for a new player. Five pictures (animated sprites) with one or two
// pages of text each over a background, advanced by taps at least a second apart, then a 2.5 s
// closing fade with the music fading out, and the town (or the title without an account).
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

class ScenePrologue : public Scene {
public:
    static constexpr const char* kName = "Prologue";
    static constexpr int32_t kTapGuardMs = 1000;
    static constexpr int32_t kEndingMs = 2500;
    static constexpr float kMusicGain = 0.4f;

    ScenePrologue();

    void OnInit() override;
    void OnRelease() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnSuspend() override;
    void OnResume() override;
    bool OnAnimationEnd(Drawable* animated) override;

    void GotoStep(int32_t s);
    void Advance();
    void FadeWidget(const std::string& name, bool fadeIn);

    int32_t Step() const { return step; }
    int32_t Page() const { return page; }
    int32_t EndStage() const { return endStage; }

private:
    int32_t Elapsed() const;
    void BeginEnding();
    void SetMusicGainForEnding(int32_t elapsed);
    void SetStoryText(size_t index);

    std::string backgroundImageName;
    int32_t step = 0;
    int32_t endStage = 0;
    int32_t page = 0;
    int64_t stepTime = 0;
    std::vector<std::string> storyTexts;
};
