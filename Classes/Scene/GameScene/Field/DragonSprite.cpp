/*
 * Keeps a dragon's picture on the field in step with its record, and handles its drawing, touch
 * area and status balloon. On each balloon update the dragon is looked up by number in the town on
 * show, its race, stage and costume are copied to the sprite, and the balloon its state calls for
 * is compared with the one last put up. That last name is kept in balloonState, which also names
 * the child element, so the two must change together. The town on show may be a visited one, where
 * a different balloon rule applies.
 */
#include "Scene/GameScene/Field/DragonSprite.h"

#include "App/Clock.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"

namespace {
// Apart from the menu, which is only looked up here, each name serves three times: as the widget
// to create, as the child's name and as the value of balloonState.
constexpr const char* kMenu = "DragonBalloon";
constexpr const char* kMatingLocked = "MatingLocked";
constexpr const char* kDragonGrow = "DragonGrow";
constexpr const char* kMatingReceipt = "MatingReceipt";
constexpr const char* kResearchFinish = "ResearchFinish";

// The dragon of that number in the town on show; null when it is not there.
const DragonData* FindShownDragon(int32_t dragonNo) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    return town != nullptr ? town->GetDragonData(dragonNo) : nullptr;
}
}  // namespace

DragonSprite::DragonSprite(int32_t r, bool h, bool c) : race(r), hatchling(h), cloud(c) {}

DragonSprite::~DragonSprite() = default;

// True until the research id is cleared, so a dragon whose research time has run out still counts
// as away. A dragon missing from the shown town does not.
bool DragonSprite::IsAwayOnResearch() const {
    const DragonData* dragon = FindShownDragon(dragonNo);
    return dragon != nullptr && dragon->researchId != -1;
}

void DragonSprite::DrawLayer(bool land) {
    // A dragon has no ground picture; while the town is edited, dragons away at research vanish.
    const bool editingTown = field != nullptr && field->Selection().Mode() == kFieldEditTown;
    if (land || (editingTown && IsAwayOnResearch())) return;
    if (sprite_ != nullptr) sprite_->Draw({0, 0});
}

bool DragonSprite::HitTestRect(UIPoint world, bool) const {
    if (sprite_ == nullptr) return false;
    const UIPoint foot = sprite_->GetAbsolutePosition();
    int32_t qx = world.x - foot.x;
    const int32_t qy = world.y - foot.y;
    // The box is not symmetrical, so a mirrored sprite needs the offset mirrored as well. A touch
    // 55 to the right of the foot hits an unflipped dragon (55 <= 60), but becomes -55 on a
    // flipped one and misses.
    if (sprite_->IsFlipX() && !sprite_->IsFlipY()) qx = -qx;
    // Measured from the foot, with y growing downwards: 120 above it and 35 below, edges included.
    return -50 <= qx && qx <= 60 && -120 <= qy && qy <= 35;
}

UIPoint DragonSprite::GetBalloonAnchor() const {
    // A dragon on a research trail point is drawn away from its cell; its balloons go with it.
    const UIPoint home = GridToScreen(cell);
    const UIPoint c{home.x + GetDrawOffset().x, home.y + GetDrawOffset().y};
    const bool fx = sprite_ != nullptr && sprite_->IsFlipX();
    UIPoint point;
    // Tested before the race, so a western hatchling gets the hatchling offsets too.
    if (hatchling) {
        point = {c.x + (fx ? 45 : -45), c.y + (cloud ? -30 : -10)};
    } else if (race == kWesternRace) {
        // With the foot at (400, 300) the anchor is (375, 190), or (475, 190) when flipped. The
        // cloud flag makes no difference for this race.
        point = {c.x + (fx ? 75 : -25), c.y - 110};
    } else {
        point = {c.x + (fx ? 15 : -15), c.y - (cloud ? 130 : 100)};
    }
    // The offsets above are in world units, so they are added before the camera converts the
    // point; the result is then cut to whole pixels.
    const FloatPoint screen = GetFieldCamera().WorldToScreen(IntPoint{point.x, point.y});
    return {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

void DragonSprite::PlayTouchSound() {
    const std::string sound = GameStateManager::Get().PickDragonSound(dragonNo);
    // An empty name means there is no sound to play for this dragon.
    if (!sound.empty()) vesk::SoundManager::Get().PlaySound(sound, false);
}

void DragonSprite::OnFrame() {}

void DragonSprite::UpdateBalloons() {
    SpritedObject::UpdateBalloons();
    // The sprite follows its record on every step (parts and stage may change with replies).
    if (const DragonData* dragon = FindShownDragon(dragonNo)) SetDragon(this, *dragon);
}

void DragonSprite::SetDragon(DragonSprite* sprite, const DragonData& dragon) {
    if (sprite == nullptr) return;
    sprite->dragonNo = dragon.number;
    sprite->race = dragon.race;
    sprite->hatchling = dragon.IsHatchling();
    // The flag is needed besides the comparison: a first costume equal to the initial
    // appliedParts_ would otherwise never be put on.
    const bool dressed = sprite->partsApplied_ && sprite->appliedParts_ == dragon.costume;
    // Without a sprite nothing is marked as applied, so the costume is set on a later call once
    // there is one.
    if (sprite->sprite_ != nullptr && !dressed) {
        sprite->sprite_->SetDragonParts(dragon.costume);
        sprite->appliedParts_ = dragon.costume;
        sprite->partsApplied_ = true;
    }
    sprite->RefreshStatusBalloon(dragon);
}

std::string DragonSprite::WantedBalloon(const DragonData& dragon) {
    const GameStateManager& state = GameStateManager::Get();
    const int64_t now = GetServerTimeMs();
    // In a visited town the mating lock is the only balloon, shown until the cooldown's end time
    // is reached.
    if (state.visiting) return now < dragon.visitedMatingCooldownEndMs ? kMatingLocked : "";
    // The order is the priority: a dragon with 2 receipts and finished research shows the receipt
    // balloon, and growing comes before both.
    if (dragon.IsReadyToGrow()) return kDragonGrow;
    if (dragon.receiptCount >= 1) return kMatingReceipt;
    if (dragon.researchId != -1 && now >= dragon.researchEndMs) return kResearchFinish;
    return "";
}

void DragonSprite::RefreshStatusBalloon(const DragonData& dragon) {
    if (HasChildElement(kMenu)) {
        // Forgetting the state makes the first update after the menu has gone put the wanted
        // balloon up anew.
        balloonState.clear();
        return;
    }
    const std::string wanted = WantedBalloon(dragon);
    if (wanted == balloonState) {
        // The balloon stands already, so only a changed partner picture calls for work.
        if (record == nullptr || !record->workerPictureChanged) return;
        const UIElement* balloon = GetChildElement(kMatingReceipt);
        if (wanted == kMatingReceipt && balloon != nullptr) FillMatingReceipt(*balloon, dragon);
        // The flag is used up even if another balloon, or none, is showing; a receipt balloon put
        // up later reads the current picture anyway.
        record->workerPictureChanged = false;
        return;
    }
    if (!balloonState.empty()) RemoveChildElement(balloonState);
    // No balloon wanted is recorded at once. After a failed attempt the state still differs from
    // the wish, which makes the next update try again.
    if (wanted.empty() || PutUpBalloon(wanted, dragon)) balloonState = wanted;
}

bool DragonSprite::PutUpBalloon(const std::string& state, const DragonData& dragon) {
    // Mating results wait while the dragon is away at a tournament; the test repeats every step.
    if (state == kMatingReceipt && field != nullptr && field->IsDragonInTournament(dragon.number))
        return false;
    std::unique_ptr<UIElement> widget = SceneManager::Get().CreateUIElement("UtilityUI", state);
    if (!widget) return false;
    // The name must equal the state, because later updates find and remove the balloon by it.
    widget->SetName(state);
    // The plain pointer is taken before the widget is handed to AddChildElement, as it is still
    // needed to fill the balloon.
    UIElement* balloon = widget.get();
    if (!AddChildElement(widget)) return false;
    if (state == kMatingReceipt) FillMatingReceipt(*balloon, dragon);
    if (state == kMatingLocked) {
        const TownObject* town = GameStateManager::Get().GetCurrentTown();
        const FieldObjectData* spot = town ? town->GetFieldObjectOfDragon(dragon.number) : nullptr;
        UIElement* effect = balloon->GetChild("effect_sprite");
        // The effect is mirrored to match a dragon whose field record faces direction 1.
        if (spot != nullptr && spot->direction == 1 && effect != nullptr) effect->SetFlipX(true);
    }
    return true;
}

void DragonSprite::FillMatingReceipt(const UIElement& balloon, const DragonData& dragon) const {
    if (UIElement* count = balloon.GetChild("count")) count->SetNumber(dragon.receiptCount);
    // Without a field record the picture is passed as an empty string, and the partner's account
    // is still given.
    const std::string picture = record != nullptr ? record->workerPicture : std::string();
    ShowProfile(&balloon, dragon.matingPartnerAccount, picture, true);
    LayOutNamePlate(&balloon);
}
