/*
 * Looks up widgets and fills them for the dragon screens, treating a missing widget or one of
 * another type as nothing to do. Both sprite calls end in ShowDragonLook, which reports whether it
 * drew; the ball image and the move give no such answer.
 */
#include "Scene/GameScene/Common/DragonScreenWidgets.h"

#include <string>

#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace dragon_screens {

UIElement* ChildNamed(const UIElement* parent, std::string_view name) {
    return parent != nullptr ? SceneManager::FindChildByName(parent, name, true) : nullptr;
}

// Only the race is read from the dragon: its own costume and stage are ignored, so the caller
// passes the parts and the form to show.
bool ShowDragonSprite(UIElement* widget, const DragonData& dragon, const CostumeParts& parts, bool hatchling,
                      std::string_view motion) {
    return ShowDragonLook(widget, dragon.race, hatchling, parts, motion);
}

bool ShowDragonLook(UIElement* widget, int32_t race, bool hatchling, const CostumeParts& parts,
                    std::string_view motion) {
    // A null widget also casts to null, so it returns false like a wrong type.
    auto* box = dynamic_cast<UISpriteBox*>(widget);
    if (box == nullptr) return false;
    const std::string set = GetDragonSpriteSet(race, hatchling);
    Sprite& sprite = box->GetSprite();
    sprite.SetSpriteSet(set);
    // The parts are given with the same set name the sprite has just received.
    sprite.SetParts(parts, set);
    sprite.SetMotion(motion);
    return true;
}

TownObject* MyTown() { return GameStateManager::Get().GetMyTown(); }

void ShowBallImage(UIElement* image, int32_t ballId) {
    auto* picture = dynamic_cast<UIPanelImage*>(image);
    const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, ballId);
    if (picture == nullptr || row == nullptr || row->image.empty()) return;
    // The name is set even when no texture is found; the old texture then stays.
    picture->SetImageName(row->image);
    if (const RC_TEXTURE* texture = TextureManager::GetSpriteTexture(row->image))
        picture->SetTexture(texture);
}

void MoveBy(UIElement* widget, int32_t dx, int32_t dy) {
    if (widget == nullptr) return;
    const UIPoint at = widget->GetPosition();
    widget->SetPosition(at.x + dx, at.y + dy);
}

}  // namespace dragon_screens
