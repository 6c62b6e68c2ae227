// The field's short animations: the collection effect over a building or dragon, the dragons'
// idle motions and a hatchling's growth when its effect ends, and a dragon's sprite set following
// its race and stage.
#include "Scene/GameScene/Field/FieldEffects.h"

#include <string>

#include "App/GameRandom.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/MedalPanel.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

// Percent chance that an idle dragon plays its second idle motion once.
constexpr int kIdleVariantPercent = 4;

// The motion that follows the ended one; empty for none. `sprite` tells which motions its set has.
std::string NextMotion(const Sprite& sprite, const std::string& ended) {
    // Tests for the motion first, so a set without the variant uses up no random draw; of the
    // remainders 0 to 99, only 0 to 3 start it.
    const auto sometimes = [&](const char* variant) -> std::string {
        const bool has = sprite.GetLayers().HasMotion(variant);
        return has && GameRand() % 100 < kIdleVariantPercent ? variant : "";
    };
    if (ended == "stand_00") return sometimes("stand_01");
    // A variant leads straight back to its base motion, so it plays once per successful draw.
    if (ended == "stand_01") return "stand_00";
    if (ended == "cloud_stand_00") return sometimes("cloud_stand_01");
    if (ended == "cloud_stand_01") return "cloud_stand_00";
    if (ended == "mana2") return "mana";
    return "";
}

// Plays the motion once from a shown box. A null element or one of another type fails the cast and
// is ignored, so callers pass GetChild results unchecked.
void RestartEffect(UIElement* effect, const std::string& motion) {
    auto* box = dynamic_cast<UISpriteBox*>(effect);
    if (box == nullptr) return;
    box->Show();
    box->GetSprite().SetLoop(false);
    box->GetSprite().SetMotion(motion);
}

}  // namespace

void FieldEffects::ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) {
    // Key 7 gives "HarvestEffect_Dragon_7" for a dragon and "HarvestEffect_7" for a building, so
    // the two can share a key without taking each other's panel.
    const std::string name = std::string("HarvestEffect_") + (dragon ? "Dragon_" : "") + std::to_string(key);
    const std::string motion = variant ? "balloon_02" : "balloon_01";
    const RanchOnTileObjectInstance* target = dragon ? objects_.GetObjectById(dragonSprites_.IdOf(recordNo))
                                                     : objects_.FindObjectByRecordNo(recordNo);
    if (target == nullptr) return;
    const UIPoint anchor = target->GetBalloonAnchor();
    // A panel left from an earlier call is moved to the target's present anchor and replayed, so
    // repeated calls with one key don't pile up panels.
    if (UIElement* panel = panel_.GetChild(name)) {
        panel->SetPosition(anchor.x, anchor.y);
        UIElement* effect = panel->GetChild("harvest_effect");
        RestartEffect(effect, motion);
        if (effect != nullptr) effect->Load();
        return;
    }
    std::unique_ptr<UIElement> panel =
        SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_harvest_effect");
    if (!panel) return;
    panel->SetName(name);
    panel->SetTag(name);
    panel->SetTouchable(false);
    // Taken before the move below, which leaves the unique_ptr empty; it is used only once
    // AddChild has succeeded.
    UIElement* added = panel.get();
    if (!panel_.AddChild(std::move(panel), true)) return;
    added->SetPosition(anchor.x, anchor.y);
    added->Load();
    RestartEffect(added->GetChild("harvest_effect"), motion);
}

// The medal sees each ended sprite motion first; only then is the name read and matched, against
// the growth effect before the idle motions. An ended motion with no successor is left alone.
void FieldEffects::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return;
    medal_.OnAnimationFinished(*sprite);
    const std::string ended = sprite->GetCurrentMotion().name;
    if (ended == "dragon_levelup2_dummy") {
        CompleteDragonGrowth();
        return;
    }
    const std::string next = NextMotion(*sprite, ended);
    if (!next.empty()) sprite->SetMotion(next);
}

// Finishes what StartGrowth began, once the growth effect has ended: the own town's record changes
// first, then the sprite is rebuilt from it.
void FieldEffects::CompleteDragonGrowth() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    DragonData* dragon = own ? own->GetDragonData(growingDragonNo_) : nullptr;
    auto* sprite = dynamic_cast<DragonSprite*>(objects_.GetObjectById(dragonSprites_.IdOf(growingDragonNo_)));
    if (dragon != nullptr && sprite != nullptr && sprite->GetSprite() != nullptr) {
        // Cleared before SetDragon and GetSpriteSet, so both work from the grown dragon's state.
        dragon->hatchlingByLevel = false;
        DragonSprite::SetDragon(sprite, *dragon);
        Sprite* body = sprite->GetSprite();
        body->SetParts(dragon->costume, dragon->GetSpriteSet());
        body->SetMotion("stand_00");
        body->UpdateFrameBounds();
        sprite->hatchling = false;
        sprite->imageRect = {1, 2};
        sprite->baseOffsetU = 0;
        sprite->baseOffsetV = 0;
        sprite->UpdateImageFromCell();
        vesk::SoundManager::Get().PlaySound("Sound_UI_037", false);
    }
    // Reached even when the dragon or its sprite is gone, so a growth that can't be shown doesn't
    // stay pending.
    growingDragonNo_ = -1;
    hud_.RefreshMuseumIndicator();
}

void FieldEffects::RefreshDragonSpriteSet(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr;
    auto* sprite = dynamic_cast<DragonSprite*>(objects_.GetObjectById(dragonSprites_.IdOf(dragonNo)));
    // Null both for a missing object and for one without a body, so the single check below covers
    // each case.
    Sprite* body = sprite ? sprite->GetSprite() : nullptr;
    if (dragon == nullptr || body == nullptr) return;
    // Motion and frame are read before SetParts and SetMotion change the body, to be put back
    // afterwards.
    const std::string motion = body->GetCurrentMotion().name;
    const float frame = body->GetFrame();
    // Any race but western wears the eastern set. The parts go on with the set: a bare set would
    // show every part in its first costume.
    body->SetParts(dragon->costume,
                   GetDragonSpriteSet(dragon->race == kWesternRace ? kWesternRace : kEasternRace,
                                      dragon->IsHatchling()));
    body->SetMotion(motion);
    // Frames count from 0: with 8 frames, a saved frame 7 is restored, while 8 is not and the
    // motion stays where SetMotion left it.
    if (static_cast<float>(body->GetCurrentMotion().frameCount) > frame) body->SetFrame(frame);
    DragonSprite::SetDragon(sprite, *dragon);
}
