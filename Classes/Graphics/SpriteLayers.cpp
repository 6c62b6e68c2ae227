/*
 * Stacks the part sprites of one set and answers drawing, box and hit questions over the whole
 * stack. The setters fetch shared sprites into layers_ and then every query goes through
 * MotionsOf, which looks a motion name up once per layer, and FrameOf, which picks the frame a
 * layer shows. The look-ups are kept in mutable members, so even const calls write to the object,
 * and whatever changes layers_ has to call ForgetMotions.
 */
#include "Graphics/SpriteLayers.h"

#include <algorithm>

#include "Graphics/SpriteResourceManager.h"

void SpriteLayers::SetSpriteSet(std::string_view setName, bool forFriend) {
    setName_ = std::string(setName);
    forFriend_ = forFriend;
    ForgetMotions();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        layers_[layer] = SpriteResourceManager::Get().GetPartSprite(layer, 0, setName_, forFriend_);
    }
}

void SpriteLayers::SetParts(const std::array<int, kCostumeLayers>& costumes, std::string_view setName,
                            bool forFriend) {
    // The view may point into setName_ itself, as it does when SetDragonParts calls, so the text
    // is copied into a temporary first and only setName_ is read from here on.
    setName_ = std::string(setName);
    forFriend_ = forFriend;
    ForgetMotions();
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const int costume = layer < kCostumeLayers ? costumes[layer] : 0;
        layers_[layer] = resources.GetPartSprite(layer, costume, setName_, forFriend_);
    }
}

void SpriteLayers::SetDragonParts(const std::array<int, kCostumeLayers>& costumes) {
    SetParts(costumes, setName_, forFriend_);
}

// The friend flag stays. With the name empty, SetDragonParts fetches nothing, because
// GetPartSprite answers null for an empty set name.
void SpriteLayers::Clear() {
    setName_.clear();
    layers_.fill(nullptr);
    ForgetMotions();
}

void SpriteLayers::ForgetMotions() {
    memoValid_ = false;
    memoBoundsFrame_ = -1;
}

// The result refers to the kept array, so a call with another motion name overwrites what an
// earlier caller still holds.
const SpriteLayers::LayerMotions& SpriteLayers::MotionsOf(std::string_view motion) const {
    if (memoValid_ && memoMotion_ == motion) return memoLayers_;
    memoMotion_.assign(motion);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        memoLayers_[layer] = layers_[layer] ? layers_[layer]->GetMotion(motion) : nullptr;
    }
    memoValid_ = true;
    // The kept box belongs to the previous motion, so it goes with it even if the frame number is
    // the same.
    memoBoundsFrame_ = -1;
    return memoLayers_;
}

const MotionSpritePtr& SpriteLayers::GetLayer(int layer) const {
    // Gives the returned reference something lasting to point to when the layer is out of range.
    static const MotionSpritePtr none;
    return layer >= 0 && layer < kLayerCount ? layers_[layer] : none;
}

int SpriteLayers::GetLayerCostume(int layer) const {
    const MotionSpritePtr& sprite = GetLayer(layer);
    return sprite ? sprite->GetCostume() : -1;
}

int SpriteLayers::GetFrameCount(std::string_view motion) const {
    int count = 0;
    for (const Motion* found : MotionsOf(motion)) {
        if (found != nullptr) count = std::max(count, found->FrameCount());
    }
    return count;
}

const MotionFrame* SpriteLayers::FrameOf(const Motion* motion, int frame) {
    if (motion == nullptr || motion->frames.empty() || frame < 0) {
        return nullptr;
    }
    // Holds a shorter layer on its last frame: frame 12 of a 10-frame motion gives index min(12,
    // 9) = 9.
    return &motion->frames[static_cast<size_t>(std::min(frame, motion->FrameCount() - 1))];
}

void SpriteLayers::Draw(std::string_view motion, int frame, int x, int y, float scale, bool mirrored) const {
    for (const Motion* layer : MotionsOf(motion)) {
        if (const MotionFrame* shown = FrameOf(layer, frame)) {
            DrawMotionFrame(*shown, x, y, scale, mirrored);
        }
    }
}

SpriteRect SpriteLayers::GetDrawnBounds(std::string_view motion, int frame) const {
    SpriteRect box;
    for (const Motion* layer : MotionsOf(motion)) {
        const MotionFrame* shown = FrameOf(layer, frame);
        if (shown == nullptr) continue;
        const SpriteRect& part = shown->Drawn();
        if (part.IsEmpty()) continue;
        // An empty box means no part was taken yet. Parts (-10, -40, 10, 0) and (5, -50, 20, -5)
        // join to (-10, -50, 20, 0).
        box = box.IsEmpty() ? part
                            : SpriteRect{std::min(box.left, part.left), std::min(box.top, part.top),
                                         std::max(box.right, part.right), std::max(box.bottom, part.bottom)};
    }
    return box;
}

int SpriteLayers::PieceCount(std::string_view motion, int frame) const {
    int count = 0;
    for (const Motion* layer : MotionsOf(motion)) {
        if (const MotionFrame* shown = FrameOf(layer, frame)) count += static_cast<int>(shown->pieces.size());
    }
    return count;
}

bool SpriteLayers::Covers(std::string_view motion, int frame, int x, int y, float scale,
                          bool mirrored) const {
    for (const Motion* layer : MotionsOf(motion)) {
        const MotionFrame* shown = FrameOf(layer, frame);
        if (shown != nullptr &&
            MotionFrameCovers(*shown, static_cast<float>(x), static_cast<float>(y), scale, mirrored))
            return true;
    }
    return false;
}

SpriteRect SpriteLayers::GetFrameBounds(std::string_view motion, int frame) const {
    // Has to come before the frame is compared: for a new motion this call resets
    // memoBoundsFrame_, otherwise the same frame number would return the other motion's box.
    const LayerMotions& motions = MotionsOf(motion);
    if (frame == memoBoundsFrame_) return memoBounds_;
    SpriteRect box;
    bool any = false;
    for (const Motion* layer : motions) {
        const MotionFrame* shown = FrameOf(layer, frame);
        const SpriteRect part = shown ? shown->Bounds() : SpriteRect{};
        if (part.IsEmpty()) {
            continue;
        }
        box = any ? SpriteRect{std::min(box.left, part.left), std::min(box.top, part.top),
                               std::max(box.right, part.right), std::max(box.bottom, part.bottom)}
                  : part;
        any = true;
    }
    // A negative frame is never kept, so -1 stays free to mean "none".
    if (frame >= 0) {
        memoBoundsFrame_ = frame;
        memoBounds_ = box;
    }
    return box;
}
