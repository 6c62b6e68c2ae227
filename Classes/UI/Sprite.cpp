#include "UI/Sprite.h"

#include <algorithm>
#include <array>

#include "App/Clock.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/WholePicture.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIDrawing.h"

namespace {
// Eastern dragons and hatchlings wearing a cloud part (layer 4) stand on their cloud.
bool WearsCloud(const SpriteLayers& layers) {
    const std::string& set = layers.GetSetName();
    return (set == "eastern_dragon" || set == "eastern_hatchling") && layers.GetLayerCostume(4) > 0;
}
}  // namespace

Sprite::Sprite() { RestartClock(); }

void Sprite::SetSpriteSet(std::string_view setName) { layers_.SetSpriteSet(setName); }

void Sprite::SetParts(const std::array<int, SpriteLayers::kCostumeLayers>& parts, std::string_view setName) {
    layers_.SetParts(parts, setName);
}

void Sprite::SetDragonParts(const std::array<int, SpriteLayers::kCostumeLayers>& parts) {
    layers_.SetDragonParts(parts);
}

void Sprite::SetMotion(std::string_view motion) {
    std::string name(motion);
    if (name == "stand_00" && WearsCloud(layers_)) name = "cloud_stand_00";
    const int frames = layers_.GetFrameCount(name);
    motion_ = frames > 0 ? SpriteMotion{name, frames} : SpriteMotion{};
    frame_ = 0.0f;
    stopped_ = false;
    RestartClock();
}

void Sprite::RestartClock() {
    clockStartMs_ = GetSteadyTimeMs();
    clockOffsetMs_ = 0;
    if (paused_) pausedAtMs_ = clockStartMs_;
}

void Sprite::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedAtMs_ = GetSteadyTimeMs();
    } else {
        clockOffsetMs_ += GetSteadyTimeMs() - pausedAtMs_;
    }
}

void Sprite::ReloadSetAndSetMotion(std::string_view motion) {
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    for (int layer = 0; layer < SpriteLayers::kCostumeLayers; ++layer)
        parts[layer] = std::max(0, layers_.GetLayerCostume(layer));
    const std::string set = layers_.GetSetName();
    SetSpriteSet(set);
    SetParts(parts, set);
    SetMotion(motion);
}

void Sprite::UpdateFrameBounds() {
    const SpriteRect box = layers_.GetFrameBounds(motion_.name, static_cast<int>(frame_));
    SetSize(box.right - box.left, box.bottom - box.top);
}

void Sprite::Load() {
    frame_ = 0.0f;
    stopped_ = false;
    SetRender(true);
    RestartClock();
}

void Sprite::Update() {
    Drawable::Update();
    if (motion_.frameCount <= 0 || stopped_ || paused_) return;
    const int64_t elapsed = GetSteadyTimeMs() - clockStartMs_ - clockOffsetMs_;
    frame_ = static_cast<float>(elapsed) * kFramesPerSecond * speed_ / 1000.0f;
    if (frame_ < static_cast<float>(motion_.frameCount)) return;
    frame_ = 0.0f;
    if (loop_) {
        RestartClock();
    } else {
        stopped_ = true;
        SetRender(false);
    }
    ReportEnd();
}

Scene* Sprite::OwnerScene() const {
    if (holder_ != nullptr) {
        if (Scene* scene = holder_->GetOwningScene()) return scene;
    }
    return ownerScene_.empty() ? nullptr : SceneManager::Get().FindScene(ownerScene_);
}

void Sprite::ReportEnd() {
    Scene* scene = OwnerScene();
    if (scene != nullptr && scene->IsShown() && SceneManager::Get().IsOnStack(scene->GetName())) {
        scene->OnAnimationEnd(this);
    }
}

void Sprite::Draw(UIPoint offset) { DrawAt(offset.x + GetPosition().x, offset.y + GetPosition().y, 1.0f); }

bool Sprite::Contains(UIPoint point) const {
    if (!IsRender() || motion_.frameCount <= 0) return false;
    const UIPoint foot = GetAbsolutePosition();
    return layers_.Covers(motion_.name, static_cast<int>(frame_), point.x - foot.x, point.y - foot.y, 1.0f,
                          IsFlipX());
}

void Sprite::DrawAt(int32_t x, int32_t y, float scale) {
    if (!IsRender() || motion_.frameCount <= 0) return;
    const int frame = static_cast<int>(frame_);
    const auto drawParts = [&] { layers_.Draw(motion_.name, frame, x, y, scale, IsFlipX()); };
    uint32_t tint = UIDrawing::ToRgba(GetColor());
    // A see-through colour tints the sprite as one picture: part by part, each lower part would
    // show through the parts drawn over it (a chosen dragon read as a faint tangle of its parts).
    constexpr uint32_t kOpaque = 0xFF000000u;
    if ((tint & kOpaque) != kOpaque && layers_.PieceCount(motion_.name, frame) > 1) {
        if (WholePicture::Draw(tint, drawParts)) return;
        // A context that cannot compose offscreen: darkened but opaque, so no part shows through another.
        tint |= kOpaque;
    }
    const ScopedDrawColor scoped(tint);
    drawParts();
}
