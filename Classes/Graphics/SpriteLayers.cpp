#include "Graphics/SpriteLayers.h"

#include <algorithm>

#include "Graphics/SpriteResourceManager.h"

void SpriteLayers::SetSpriteSet(std::string_view setName, bool forFriend) {
    setName_ = std::string(setName);
    forFriend_ = forFriend;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        layers_[layer] = SpriteResourceManager::Get().GetPartSprite(layer, 0, setName_, forFriend_);
    }
}

void SpriteLayers::SetParts(const std::array<int, kCostumeLayers>& costumes, std::string_view setName,
                            bool forFriend) {
    setName_ = std::string(setName);
    forFriend_ = forFriend;
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const int costume = layer < kCostumeLayers ? costumes[layer] : 0;
        layers_[layer] = resources.GetPartSprite(layer, costume, setName_, forFriend_);
    }
}

void SpriteLayers::SetDragonParts(const std::array<int, kCostumeLayers>& costumes) {
    SetParts(costumes, setName_, forFriend_);
}

void SpriteLayers::Clear() {
    setName_.clear();
    layers_.fill(nullptr);
}

const MotionSpritePtr& SpriteLayers::GetLayer(int layer) const {
    static const MotionSpritePtr none;
    return layer >= 0 && layer < kLayerCount ? layers_[layer] : none;
}

int SpriteLayers::GetLayerCostume(int layer) const {
    const MotionSpritePtr& sprite = GetLayer(layer);
    return sprite ? sprite->GetCostume() : -1;
}

int SpriteLayers::GetFrameCount(std::string_view motion) const {
    int count = 0;
    for (const MotionSpritePtr& sprite : layers_) {
        if (const Motion* found = sprite ? sprite->GetMotion(motion) : nullptr) {
            count = std::max(count, found->FrameCount());
        }
    }
    return count;
}

const MotionFrame* SpriteLayers::FrameOf(int layer, std::string_view motion, int frame) const {
    const Motion* found = layers_[layer] ? layers_[layer]->GetMotion(motion) : nullptr;
    if (found == nullptr || found->frames.empty() || frame < 0) {
        return nullptr;
    }
    return &found->frames[static_cast<size_t>(std::min(frame, found->FrameCount() - 1))];
}

void SpriteLayers::Draw(std::string_view motion, int frame, int x, int y, float scale, bool mirrored) const {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (const MotionFrame* shown = FrameOf(layer, motion, frame)) {
            DrawMotionFrame(*shown, x, y, scale, mirrored);
        }
    }
}

SpriteRect SpriteLayers::GetFrameBounds(std::string_view motion, int frame) const {
    SpriteRect box;
    bool any = false;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const MotionFrame* shown = FrameOf(layer, motion, frame);
        const SpriteRect part = shown ? shown->Bounds() : SpriteRect{};
        if (part.IsEmpty()) {
            continue;
        }
        box = any ? SpriteRect{std::min(box.left, part.left), std::min(box.top, part.top),
                               std::max(box.right, part.right), std::max(box.bottom, part.bottom)}
                  : part;
        any = true;
    }
    return box;
}
