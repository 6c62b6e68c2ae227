/*
 * Shows one dragon as a hatchling with a shop offer beside it, then lets the ends of the layout's
 * motions drive the change. OnInit loads the effect sprites, builds the layout and fills in texts,
 * price and picture. OnAnimationEnd then pauses the sprites as they finish, hides the shine and
 * swaps the picture for the grown form. dragonNo must be written before the screen is opened,
 * since both steps look the dragon up by it.
 */
#include "Scene/GameScene/Dragons/SceneDragonGrow.h"

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"

using dragon_screens::ChildNamed;

namespace {
constexpr const char* kGrowBackground = "Background_DragonGrow";

std::string GrowText(int index) { return ::GetText(TextKey("SceneDragonGrow", index)); }
}  // namespace

SceneDragonGrow::SceneDragonGrow() : Scene(kSceneName) {}

SceneDragonGrow* SceneDragonGrow::Find() { return SceneManager::Get().GetScene<SceneDragonGrow>(kSceneName); }

void SceneDragonGrow::OnInit() {
    SceneManager& manager = SceneManager::Get();
    // The layout's timing sprites name this set, so it is in before the layout is built.
    SpriteResourceManager::Get().LoadSpriteXml("grow_effect_Export.xml", "grow_effect");
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"));
    manager.BuildUITemplate(kSceneName, this);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr;
    const DataManager* data = GetDataManager();
    // The offer is found by its tag, not by a fixed shop number. Without master data the number is
    // -1.
    const int32_t shopId = data ? data->FindShopIdByTag("/force_hatchling/") : -1;
    const ShopMasterRecord* offer = FindMasterRow(&DataManager::shopItems, shopId);
    // Texts, price and picture are filled only when both the dragon and the offer are found;
    // otherwise the layout stays as it was built.
    if (dragon != nullptr && offer != nullptr) {
        UIElement* background = GetChild(kGrowBackground);
        if (UIElement* title = ChildNamed(background, "title")) {
            title->SetText(FormatTextLimited(kTextLimit, GrowText(0), dragon->name));
        }
        if (UIElement* text = ChildNamed(background, "text")) {
            // The row's name, not its tag path: the text is read by the player.
            text->SetText(FormatTextLimited(kTextLimit, GrowText(1), offer->script));
        }
        UIElement* button = GetChild("BuyPotionButton_DragonGrow");
        if (UIElement* name = ChildNamed(button, "item_name")) name->SetText(offer->script);
        if (UIElement* cost = ChildNamed(button, "cost")) cost->SetNumber(offer->currency_amount);
        // The hatchling form is forced here whatever the dragon's own state, because the grown
        // form is to appear only when the timing motion ends.
        dragon_screens::ShowDragonSprite(ChildNamed(background, "dragon_sprite"), *dragon, dragon->costume,
                                         true, "stand_00");
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_037", false);
}

// Nothing in the game opens the screen yet, so its one button is the way back the layout adds.
int32_t SceneDragonGrow::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event == kEventClick && name == "CloseButton_DragonGrow") SceneManager::Get().CloseScene(kSceneName);
    return 1;
}

// Tells the sprites apart by the name of the motion that ended. A sprite with some other motion is
// left running and still answers true; a drawable that is no sprite answers false.
bool SceneDragonGrow::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return false;
    const std::string& motion = sprite->GetCurrentMotion().name;
    if (motion == "dragon_levelup2_island") {
        sprite->SetPaused(true);
    } else if (motion == "dragon_levelup3_shine") {
        sprite->SetPaused(true);
        ShowOrHideIfPresent(ChildNamed(GetChild(kGrowBackground), "shine_effect"), false);
    } else if (motion == "dragon_levelup2_dummy") {
        sprite->SetPaused(true);
        const TownObject* own = GameStateManager::Get().GetMyTown();
        // The dragon is looked up again, as it may have left the town since the screen was built;
        // the picture then stays as it is.
        if (const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr) {
            dragon_screens::ShowDragonSprite(ChildNamed(GetChild(kGrowBackground), "dragon_sprite"), *dragon,
                                             dragon->costume, false, "stand_00");
        }
    }
    return true;
}
