#pragma once
// The drawing side of a layered sprite: 14 part layers of one sprite set, each holding a part
// sprite and its costume number. Layers 0-11 take the costume ids of a dragon or NPC, layers 12 and
// 13 always costume 0. Timing, visibility and owners belong to the widget that holds the layers.
#include <array>
#include <string>
#include <string_view>

#include "Graphics/MotionSprite.h"

class SpriteLayers {
public:
    static constexpr int kLayerCount = 14;
    static constexpr int kCostumeLayers = 12;

    // Every layer i gets part i with costume 0 of the set.
    void SetSpriteSet(std::string_view setName, bool forFriend = false);
    // Layers 0-11 from the costume ids (a layer whose part sprite cannot be fetched stays empty),
    // layers 12-13 with costume 0.
    void SetParts(const std::array<int, kCostumeLayers>& costumes, std::string_view setName,
                  bool forFriend = false);
    // The 12 costume parts of a dragon record, applied to the current set.
    void SetDragonParts(const std::array<int, kCostumeLayers>& costumes);
    void Clear();

    const std::string& GetSetName() const { return setName_; }
    const MotionSpritePtr& GetLayer(int layer) const;
    // The costume shown by a layer; -1 when the layer is empty.
    int GetLayerCostume(int layer) const;

    // Whether any layer has the motion, and the longest frame count of it among the layers.
    bool HasMotion(std::string_view motion) const { return GetFrameCount(motion) > 0; }
    int GetFrameCount(std::string_view motion) const;
    // Draws every layer's frame (frames past a layer's end show its last frame) with the foot point
    // at (x, y).
    void Draw(std::string_view motion, int frame, int x, int y, float scale = 1.0f,
              bool mirrored = false) const;
    // The box around the pixels every layer's frame draws (see-through margins left out), relative
    // to the foot point.
    SpriteRect GetDrawnBounds(std::string_view motion, int frame) const;
    // How many pieces Draw with these arguments queues, over every layer.
    int PieceCount(std::string_view motion, int frame) const;
    // The box around every layer's frame, relative to the foot point.
    SpriteRect GetFrameBounds(std::string_view motion, int frame) const;
    // Whether Draw with these arguments shows a pixel of some layer at (x, y) from the foot point.
    bool Covers(std::string_view motion, int frame, int x, int y, float scale = 1.0f,
                bool mirrored = false) const;

private:
    using LayerMotions = std::array<const Motion*, kLayerCount>;

    // Each layer's motion of that name (null where a layer lacks it). A frame asks for the motion
    // playing many times (update, depth order, balloons, drawing), so the last name's look-ups
    // are kept until it or the layers change; the part sprites never change once loaded.
    const LayerMotions& MotionsOf(std::string_view motion) const;
    static const MotionFrame* FrameOf(const Motion* motion, int frame);
    // The layers changed: the kept look-ups are stale.
    void ForgetMotions();

    std::string setName_;
    bool forFriend_ = false;
    std::array<MotionSpritePtr, kLayerCount> layers_{};
    mutable bool memoValid_ = false;
    mutable std::string memoMotion_;
    mutable LayerMotions memoLayers_{};
    mutable int memoBoundsFrame_ = -1;  // the frame whose box memoBounds_ holds; -1 for none
    mutable SpriteRect memoBounds_;
};
