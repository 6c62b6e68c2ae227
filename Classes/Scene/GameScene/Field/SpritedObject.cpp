/*
 * Gives a tile object animated sprites in place of its still main and land pictures. The base
 * class keeps owning both through mainImage and landImage, while sprite_ and landSprite_ are
 * borrowed pointers to the same objects; where the sprite asked about is null, sizes and hit tests
 * fall back to the base class. Position normally flows from the cell to the sprites, and flows
 * back from the images to the cell when a drift moves them. Boxes are built around the sprite's
 * foot point, from the bounds of the shown frame or from the sprite set's touch area.
 */
#include "Scene/GameScene/Field/SpritedObject.h"

#include <algorithm>

#include "Graphics/SpriteResourceManager.h"
#include "State/MasterRows.h"
#include "UI/Sprite.h"

namespace {

std::unique_ptr<Sprite> MakeStandingSprite(std::string_view setName, const CostumeSlots* costume) {
    auto sprite = std::make_unique<Sprite>();
    if (costume != nullptr) {
        sprite->SetParts(*costume, setName);
    } else {
        sprite->SetSpriteSet(setName);
    }
    sprite->SetMotion("stand_00");
    // The motion is chosen first, so the bounds belong to the standing motion and are there before
    // the first update step.
    sprite->UpdateFrameBounds();
    return sprite;
}

// A box relative to the sprite's foot point placed around the foot (its position), mirrored with
// the sprite.
RanchOnTileObjectInstance::Box AtFoot(const Sprite& sprite, SpriteRect bounds) {
    // Mirroring negates the two sides and swaps them, so left stays the smaller one: bounds from
    // -10 to 30 become -30 to 10.
    if (sprite.IsFlipX()) bounds = {-bounds.right, bounds.top, -bounds.left, bounds.bottom};
    const UIPoint foot = sprite.GetAbsolutePosition();
    return {foot.x + bounds.left, foot.y + bounds.top, foot.x + bounds.right, foot.y + bounds.bottom};
}

// The sprite's current frame box around its foot point.
RanchOnTileObjectInstance::Box FrameBox(const Sprite& sprite) {
    return AtFoot(sprite, sprite.GetLayers().GetFrameBounds(sprite.GetCurrentMotion().name,
                                                            static_cast<int>(sprite.GetFrame())));
}

// The box of the pixels the sprite's current frame draws, around its foot point; the frame box
// where it draws none.
RanchOnTileObjectInstance::Box DrawnFrameBox(const Sprite& sprite) {
    const SpriteRect drawn = sprite.GetLayers().GetDrawnBounds(sprite.GetCurrentMotion().name,
                                                               static_cast<int>(sprite.GetFrame()));
    return drawn.IsEmpty() ? FrameBox(sprite) : AtFoot(sprite, drawn);
}

}  // namespace

SpritedObject::SpritedObject() {
    iconScale = 0.0f;
    auto sprite = std::make_unique<Sprite>();
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
    sprite_ = sprite.get();
    mainImage = std::move(sprite);
}

SpritedObject::SpritedObject(const FieldObjectMasterRecord& master, const ShopMasterRecord* shop)
    : RanchOnTileObjectInstance(master, shop) {
    if (!master.sprite.empty()) {
        auto sprite = MakeStandingSprite(master.sprite, &master.costume);
        sprite_ = sprite.get();
        mainImage = std::move(sprite);
        // An animated object has no still pictures to swap when it turns.
        imageName.clear();
        mirrorImageName.clear();
    }
    const FieldObjectLayerMasterRecord* layer = FindMasterRow(&DataManager::fieldObjectLayers, master.id);
    // The land sprite does not depend on the main one: an object may have either, both or neither,
    // so the methods below test each pointer on its own.
    if (layer != nullptr && !layer->land_sprite_name.empty()) {
        auto land = MakeStandingSprite(layer->land_sprite_name, nullptr);
        landSprite_ = land.get();
        landImage = std::move(land);
        landImageName.clear();
    }
}

SpritedObject::~SpritedObject() = default;

UISize SpritedObject::GetImageSize() const {
    if (sprite_ == nullptr) return RanchOnTileObjectInstance::GetImageSize();
    const Box box = FrameBox(*sprite_);
    return {box.x1 - box.x0, box.y1 - box.y0};
}

RanchOnTileObjectInstance::Box SpritedObject::GetImageRect() const {
    return sprite_ != nullptr ? FrameBox(*sprite_) : RanchOnTileObjectInstance::GetImageRect();
}

void SpritedObject::UpdateImageFromCell() {
    // Still pictures stand bottom-centred on the base point; sprites are drawn from their foot.
    RanchOnTileObjectInstance::UpdateImageFromCell();
    const UIPoint base = GetBasePoint();
    for (Sprite* sprite : {sprite_, landSprite_}) {
        // The draw offset shifts the sprites and not the cell; a still land picture under an
        // animated main sprite keeps the place the base gave it.
        if (sprite != nullptr) sprite->SetPosition(base.x + drawOffset_.x, base.y + drawOffset_.y);
    }
}

bool SpritedObject::HitTestImage(UIPoint world, bool land) const {
    const Sprite* sprite = land ? landSprite_ : sprite_;
    if (sprite == nullptr) return RanchOnTileObjectInstance::HitTestImage(world, land);
    // Being unpickable blocks the main image alone; the land sprite still answers.
    if (!land && IsUnpickable()) return false;
    return sprite->Contains(world);
}

RanchOnTileObjectInstance::Box SpritedObject::GetTouchRect() const {
    if (sprite_ == nullptr) return {};
    const Sprite& active = landSprite_ != nullptr ? *landSprite_ : *sprite_;
    // The area is fixed for the whole set: it follows neither the shown frame nor a flip, unlike
    // the boxes made by AtFoot.
    const SpriteRect area = SpriteResourceManager::Get().GetTouchArea(active.GetLayers().GetSetName());
    const UIPoint foot = sprite_->GetAbsolutePosition();
    return {foot.x + area.left, foot.y + area.top, foot.x + area.right, foot.y + area.bottom};
}

namespace {
// How far beyond a sprite's touch area a tap still finds it: a little, or, grabbed, far.
constexpr int32_t kTouchSlop = 14;
}  // namespace

bool SpritedObject::HitTestRect(UIPoint world, bool land) const {
    if (sprite_ == nullptr || (land && landSprite_ == nullptr))
        return RanchOnTileObjectInstance::HitTestRect(world, land);
    if (!land && IsUnpickable()) return false;
    const bool grabbed = IsSelectedForEditing();
    const int32_t side = grabbed ? 94 : kTouchSlop;
    const int32_t above = grabbed ? 134 : kTouchSlop;
    const int32_t below = grabbed ? 49 : kTouchSlop;
    const Box touch = GetTouchRect();
    // Both edges count as inside. With a touch area from 100 to 200 across, a tap at 86 hits and
    // one at 85 misses; while grabbed, the range widens to 6 to 294.
    return touch.x0 - side <= world.x && world.x <= touch.x1 + side && touch.y0 - above <= world.y &&
           world.y <= touch.y1 + below;
}

RanchOnTileObjectInstance::Box SpritedObject::PickBox() const {
    const Box frame = RanchOnTileObjectInstance::PickBox();
    if (sprite_ == nullptr) return frame;
    const Box touch = GetTouchRect();
    // The result covers both boxes: a frame from 0 to 80 and a touch area from 10 to 90 give -4 to
    // 104.
    return {std::min(frame.x0, touch.x0 - kTouchSlop), std::min(frame.y0, touch.y0 - kTouchSlop),
            std::max(frame.x1, touch.x1 + kTouchSlop), std::max(frame.y1, touch.y1 + kTouchSlop)};
}

RanchOnTileObjectInstance::Box SpritedObject::DrawnBox() const {
    if (sprite_ == nullptr) return RanchOnTileObjectInstance::DrawnBox();
    const auto joined = [](Box a, Box b) {
        return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    const Box picture = DrawnFrameBox(*sprite_);
    if (landSprite_ != nullptr) return joined(picture, DrawnFrameBox(*landSprite_));
    if (landImage == nullptr) return picture;
    // A still land picture has no drawn-pixel bounds here, so its whole rectangle counts.
    const UIRect ground = landImage->GetRect();
    return joined(picture, {ground.x, ground.y, ground.x + ground.width, ground.y + ground.height});
}

void SpritedObject::UpdateBalloons() {
    for (Sprite* sprite : {sprite_, landSprite_}) {
        if (sprite == nullptr) continue;
        sprite->Update();
        sprite->UpdateFrameBounds();
    }
    // A drift reverses the usual flow: the images move first and the cell is then worked out from
    // them. Main and land image move by the same step, animated or still, so they stay together.
    if (drift_ != UIPoint{}) {
        for (Drawable* image : {mainImage.get(), landImage.get()}) {
            if (image == nullptr) continue;
            const UIPoint at = image->GetPosition();
            image->SetPosition(at.x + drift_.x, at.y + drift_.y);
        }
        UpdateCellFromImage();
    }
    // The base upkeep comes last, when the cell already matches the drifted images.
    RanchOnTileObjectInstance::UpdateBalloons();
}
