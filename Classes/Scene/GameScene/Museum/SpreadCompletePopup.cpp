/*
 * Fills and answers the popup that tells how a parts transfer ended. ScenePartsTransfer opens it
 * with "1" or "0" as its argument; Fill picks the texts from that and draws the base dragon from
 * the town's current record, and Answer closes it on the OK button.
 */
#include "Scene/GameScene/Museum/SpreadCompletePopup.h"

#include "App/LevelText.h"
#include "App/LocalizedTextTable.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace spread_complete {
void Fill(SceneCustomPopup& popup) {
    // Anything other than "1" reads as a failure.
    const bool success = popup.argument == "1";
    popup.SetWidgetText("title", ::GetText("SpreadCompletePopup", success ? 0 : 1));
    popup.SetWidgetText("msg", ::GetText("SpreadCompletePopup", success ? 2 : 3));
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* base =
        own != nullptr ? own->GetDragonData(ScenePartsTransfer::Get().baseDragonNo) : nullptr;
    // Null when the widget is absent or of another type; the name and texts are still set in that
    // case.
    auto* box = dynamic_cast<UISpriteBox*>(museum_look::FindIn(&popup, "ani_dragon"));
    // A base dragon the town no longer holds (sold while the reply was out) is not drawn at all,
    // rather than in the look of whatever record was last shown.
    ShowIfPresent(box, base != nullptr);
    if (base == nullptr) {
        popup.SetWidgetText("dragon_name", "");
        return;
    }
    popup.SetWidgetText("dragon_name", LevelText(base->level) + " " + base->name);
    if (box == nullptr) return;
    Sprite& sprite = box->GetSprite();
    // The same set name goes to both calls below, so the parts are chosen for the set the sprite
    // is using.
    const std::string set = base->GetSpriteSet();
    sprite.SetSpriteSet(set);
    sprite.SetParts(base->costume, set);
    sprite.SetMotion("stand_00");
    box->spriteScale = base->IsHatchling() ? 1.5f : 1.25f;
}

// Only a click on the OK button is taken and returns true; any other event or widget returns false
// and leaves the popup open.
bool Answer(SceneCustomPopup& popup, const std::string& name, int32_t event) {
    if (event != kEventClick || name != "OKButton_Popup") return false;
    popup.Close();
    return true;
}
}  // namespace spread_complete

// Has to run before the first result is shown, as the popup is opened by this kind name.
void SpreadCompletePopup::Register() {
    SceneCustomPopup::RegisterKind(kKind, {spread_complete::Fill, spread_complete::Answer, ""});
}
