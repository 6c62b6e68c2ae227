#pragma once
// A layered animated sprite: the 14 part layers of a named sprite set, the motion playing, its
// frame (a float the owner may set to hold a frame), a clock, a speed and a loop flag. It advances
// 12 frames a second. At a motion's end a looping sprite starts again at frame 0, while a one-shot
// sprite goes back to frame 0, hides and stops until the next SetMotion; either way the end is
// reported to the owning scene's OnAnimationEnd (the scene of the widget holding the sprite, else
// the scene named as owner) when that scene is stacked and shown.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Graphics/SpriteLayers.h"
#include "UI/Drawable.h"

class UIElement;
class Scene;

struct SpriteMotion {
    std::string name;
    int32_t frameCount = 0;
};

class Sprite : public Drawable {
public:
    static constexpr float kFramesPerSecond = 12.0f;

    Sprite();

    void SetSpriteSet(std::string_view setName);
    void SetParts(const std::array<int, SpriteLayers::kCostumeLayers>& parts, std::string_view setName);
    void SetDragonParts(const std::array<int, SpriteLayers::kCostumeLayers>& parts);
    // Starts the motion at frame 0 and clears the stopped state; visibility is kept. A motion the
    // set lacks leaves no motion.
    void SetMotion(std::string_view motion);
    const SpriteMotion& GetCurrentMotion() const { return motion_; }
    // Loads the set again under its name, puts back the part each costume layer showed (an empty
    // layer gets part 0) and starts the motion from frame 0.
    void ReloadSetAndSetMotion(std::string_view motion);
    const SpriteLayers& GetLayers() const { return layers_; }

    float GetFrame() const { return frame_; }
    void SetFrame(float frame) { frame_ = frame; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool IsLoop() const { return loop_; }
    void SetSpeed(float speed) { speed_ = speed; }
    bool IsStopped() const { return stopped_; }
    // Stops or resumes the clock; paused time is added to the clock offset.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    void AddClockOffset(int64_t ms) { clockOffsetMs_ += ms; }

    void SetOwnerSceneName(std::string_view scene) { ownerScene_ = scene; }
    const std::string& GetOwnerSceneName() const { return ownerScene_; }
    // The widget holding the sprite; its scene owns the sprite.
    void SetHolder(UIElement* holder) { holder_ = holder; }

    // Sets width and height from the current frame's box.
    void UpdateFrameBounds();

    // Restarts the current motion from frame 0, shows the sprite and restarts its clock.
    void Load() override;
    void Update() override;
    void Draw(UIPoint offset) override;
    // Draws with the foot point at (x, y), scaled.
    void DrawAt(int32_t x, int32_t y, float scale);
    // Exact: true where the shown frame, drawn at the sprite's place, has a pixel (not its box).
    bool Contains(UIPoint point) const override;

private:
    void RestartClock();
    void ReportEnd();
    Scene* OwnerScene() const;

    SpriteLayers layers_;
    SpriteMotion motion_;
    float frame_ = 0.0f;
    float speed_ = 1.0f;
    bool loop_ = true;
    bool stopped_ = false;
    bool paused_ = false;
    int64_t clockStartMs_ = 0;
    int64_t clockOffsetMs_ = 0;
    int64_t pausedAtMs_ = 0;
    std::string ownerScene_;
    UIElement* holder_ = nullptr;
};
