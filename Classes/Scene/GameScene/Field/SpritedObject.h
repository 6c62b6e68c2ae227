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
    // A sprite has no alpha mask: its frame box is its exact shape.
    bool HitTestImage(UIPoint world, bool land) const override;
    bool HitTestRect(UIPoint world, bool land) const override;
    // Steps the sprites, then the base upkeep and balloons.
    void UpdateBalloons() override;

    void SetDrawOffset(UIPoint offset) { drawOffset_ = offset; }
    UIPoint GetDrawOffset() const { return drawOffset_; }
    // The animated main image (owned through mainImage).
    Sprite* GetSprite() const { return sprite_; }
    Sprite* GetLandSprite() const { return landSprite_; }

protected:
    Sprite* sprite_ = nullptr;
    Sprite* landSprite_ = nullptr;
    UIPoint drawOffset_;
};
