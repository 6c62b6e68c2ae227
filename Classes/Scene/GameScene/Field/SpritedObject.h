#pragma once
// An on-tile object whose main image is an animated sprite (buildings with a "sprite" set or a land
// sprite, and the dragon, NPC and effect sprites).
#include <memory>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

class Sprite;

class SpritedObject : public RanchOnTileObjectInstance {
public:
    // No master row: footprint (1, 1), a fresh sprite as main image, no land image.
    SpritedObject();
    SpritedObject(const FieldObjectMasterRecord& master, const ShopMasterRecord* shop);
    ~SpritedObject() override;

    UISize GetImageSize() const override;
    Box GetImageRect() const override;
    void UpdateImageFromCell() override;
    // Exact: a pixel the sprite's shown frame draws there, so an object standing inside another's
    // frame box is found where it shows.
    bool HitTestImage(UIPoint world, bool land) const override;
    // A tap near the sprite: the set's touch area grown by 14 on every side, or, while the field
    // moves or edits this object, by 94 beside, 134 above and 49 below, so it is easy to grab.
    // The land sprite's set answers when the object has one.
    bool HitTestRect(UIPoint world, bool land) const override;
    // The frame box and the touch area grown as a tap finds it when the object is not grabbed.
    Box PickBox() const override;
    // The pixels the sprite's shown frame draws, and its land sprite's.
    Box DrawnBox() const override;
    // Steps the sprites, moves them by the drift, then the base upkeep and balloons.
    void UpdateBalloons() override;

    // The touch area of the set the hit tests use, at the main sprite's foot point; (0, 0, 0, 0)
    // around the foot for a set without one.
    Box GetTouchRect() const;
    // Moves the sprites by (x, y) at every update step, the object's cell following them.
    void SetDrift(int32_t x, int32_t y) { drift_ = {x, y}; }
    UIPoint GetDrift() const { return drift_; }

    void SetDrawOffset(UIPoint offset) { drawOffset_ = offset; }
    UIPoint GetDrawOffset() const { return drawOffset_; }
    // The animated main image (owned through mainImage).
    Sprite* GetSprite() const { return sprite_; }
    Sprite* GetLandSprite() const { return landSprite_; }

protected:
    Sprite* sprite_ = nullptr;
    Sprite* landSprite_ = nullptr;
    UIPoint drawOffset_;
    UIPoint drift_;
};
