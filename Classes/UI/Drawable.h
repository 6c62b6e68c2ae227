#pragma once
// Root of everything drawn: position relative to the parent, size, tint, render flag, flips, a life
// time, a removal mark and the animation events it owns.
#include <cstdint>
#include <memory>
#include <vector>

#include "UI/UIGeometry.h"

class AnimationEvent;

class Drawable {
public:
    Drawable();
    virtual ~Drawable();
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // The drawable this one is positioned in; null at the root.
    virtual Drawable* GetParentDrawable() const { return nullptr; }

    UIPoint GetPosition() const { return position_; }
    void SetPosition(int32_t x, int32_t y) { position_ = {x, y}; }
    void SetX(float x) { position_.x = static_cast<int32_t>(x); }
    void SetY(float y) { position_.y = static_cast<int32_t>(y); }
    // The parents' positions added to the own (screen position of the top-left corner).
    virtual UIPoint GetAbsolutePosition() const;
    // Where this drawable's children sit in their parent's space: a scroll panel shifts them.
    virtual UIPoint GetChildOrigin() const { return {0, 0}; }

    UISize GetSize() const { return size_; }
    virtual void SetSize(int32_t width, int32_t height) { size_ = {width, height}; }
    float GetWidth() const { return static_cast<float>(size_.width); }
    float GetHeight() const { return static_cast<float>(size_.height); }
    void SetWidth(int32_t width) { SetSize(width, size_.height); }
    void SetHeight(int32_t height) { SetSize(size_.width, height); }
    // Multiplies width and height by the factor, each truncated to a whole point.
    void Scale(float factor);
    // The factor the drawable and everything in it are drawn at, about its centre (a popup opening
    // grows whole, its texts and buttons with its frame); the size and layout stay as they are.
    float GetDrawScale() const { return drawScale_; }
    void SetDrawScale(float factor) { drawScale_ = factor; }
    // The screen rectangle the drawable covers as drawn: its absolute rectangle scaled about its
    // own centre by its draw scale, then about each parent's centre by theirs.
    UIRect GetDrawnRect() const;
    // Own rectangle in the parent's space.
    UIRect GetRect() const { return {position_.x, position_.y, size_.width, size_.height}; }
    // Whether a point of the parent's space lies inside the rectangle.
    virtual bool Contains(UIPoint point) const { return GetRect().Contains(point); }

    void SetRender(bool render) {
        if (render && !render_) OnBecameVisible();
        render_ = render;
    }
    bool IsRender() const { return render_; }
    void SetColor(UIColor color) { color_ = color; }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { color_ = {r, g, b, a}; }
    UIColor GetColor() const { return color_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    bool IsFlipX() const { return flipX_; }
    bool IsFlipY() const { return flipY_; }

    // Widgets take touches only while touchable; plain drawables ignore the flag.
    virtual void SetTouchable(bool /*touchable*/) {}
    virtual bool IsTouchable() const { return false; }

    // Steps of life: -1 lives forever; a child whose life count reaches its life time is removed.
    void SetLifeTime(int32_t steps) { lifeTime_ = steps; }
    int32_t GetLifeTime() const { return lifeTime_; }
    int32_t GetLifeCount() const { return lifeCount_; }
    bool IsLifeOver() const { return lifeTime_ >= 0 && lifeCount_ >= lifeTime_; }
    void MarkForRemoval() { removeMark_ = true; }
    bool IsMarkedForRemoval() const { return removeMark_; }

    virtual void Load() {}
    virtual void Unload() {}
    // One 16 ms step: the own state and the animations.
    virtual void Update();
    // Draws at the offset (the parent's absolute position).
    virtual void Draw(UIPoint /*offset*/) {}

    // Takes ownership of an event; it starts at the next update.
    void AddAnimation(std::unique_ptr<AnimationEvent> event);
    bool HasAnimations() const;
    // Advances every event by the steady clock (GetSteadyTimeMs); finished events are dropped.
    void UpdateAnimations();
    // Jumps every event to its end state at once.
    void FinishAnimations();
    // How far the swings running now (PingPong) take the drawable from where it stands, on each
    // side; all 0 without one. Its box widened by them holds it at every point of its swing.
    struct Reach {
        int32_t left = 0, up = 0, right = 0, down = 0;
    };
    Reach SwingReach() const;

protected:
    // Called once whenever the last running animation event has ended.
    virtual void OnAnimationsFinished() {}
    // Called when a hidden drawable is made visible again.
    virtual void OnBecameVisible() {}

private:
    void DropFinishedAnimations();

    UIPoint position_;
    UISize size_;
    float drawScale_ = 1.0f;
    UIColor color_;
    bool render_ = true;
    bool flipX_ = false;
    bool flipY_ = false;
    bool removeMark_ = false;
    int32_t lifeTime_ = -1;
    int32_t lifeCount_ = 0;
    std::vector<std::unique_ptr<AnimationEvent>> animations_;
};
