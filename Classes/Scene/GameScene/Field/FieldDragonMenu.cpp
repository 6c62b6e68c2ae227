// The balloon menu over a tapped dragon: its name, level and growth in the own town, or the
// rewards, remaining time and price of its research; a friend's dragon shows level, name and
// grade stars. Opening it also readies the feed button of the dragon sub-panel.
#include "Scene/GameScene/Field/FieldDragonMenu.h"

#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldCountdowns.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldFeedButton.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/TutorialManager.h"
#include "UI/UIGauge.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kMenuGroup = "UtilityUI2";
constexpr int32_t kCameraFrames = 15;
constexpr int32_t kCameraLift = 80;

UIElement* Find(const UIElement& root, std::string_view name) {
    return SceneManager::FindChildByName(&root, name, true);
}

void PutMenuText(const UIElement& root, std::string_view name, std::string_view text) {
    if (UIElement* widget = Find(root, name)) widget->SetText(text);
}

// The friend check comes first, so while visiting even a dragon under research gets the friend
// layout. Only in the own town does researchId choose: -1 gives the simple layout, anything else
// the research one.
const char* MenuElement(bool friendTown, const DragonData& dragon) {
    if (friendTown) return "FriendDragonBalloon";
    return dragon.researchId == -1 ? "SimpleDragonBalloon" : field_widgets::kDragonBalloonName;
}

// Growth toward the next level as the gauge shows it: never quite empty, never quite full.
float GrowthGaugeAmount(const DragonData& dragon) {
    const DragonLevelMasterRecord* level = FindMasterRow(&DataManager::dragonLevels, dragon.level);
    // A missing level row or a requirement of zero falls back to 1, which keeps the division below
    // defined.
    const float required =
        level != nullptr && level->required_xp > 0 ? static_cast<float>(level->required_xp) : 1.0f;
    // With 1000 XP required, 0 XP gives 0.09, 500 gives about 0.54 and 1000 about 0.98.
    // FieldDragonButtons::RefreshFeedReadouts uses the same formula after a feed; if only one of
    // them changes, the bar jumps at the first feed.
    return static_cast<float>(dragon.xp) / required / 1.12f + 0.09f;
}

}  // namespace

void FieldDragonMenu::Show(int32_t dragonNo) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* town = state.GetCurrentTown();
    const DragonData* dragon = town ? town->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr) return;
    // Skipped when opened is -1, the mark that there is no harvest batch to send.
    if (batches_.Harvests().opened != -1) batches_.FlushHarvestBatch();
    int32_t researchBuilding = 0;
    // Only a dragon without a research building brings up the dragon bar in place of the main one;
    // for a researching dragon both panels stay as they are. The building number itself is not
    // used here.
    if (!ResearchTrailTable::Get().GetDragonBuilding(dragonNo, researchBuilding, 0)) {
        hud_.ShowSubPanel(EUGDragonSelect, true, true);
        hud_.ShowSubPanel(EUGMain, false, true);
        if (!state.visiting) PrepareFeedButton(*dragon);
        // A dragon away at the tournament is offered no research.
        if (const UIPanel* bar = hud_.GetSubPanel(EUGDragonSelect)) {
            // The bar is shared by the dragons, so the button is set both ways at each opening;
            // otherwise one hidden for a dragon at the tournament would stay hidden for the next.
            if (UIElement* research = Find(*bar, "ResearchPanel_MainField"))
                research->SetRender(!scene_.IsDragonInTournament(dragonNo));
        }
    }
    // The selection must be set before Build, whose research countdown finds the balloon through
    // the selected dragon.
    selection_.SetDragonNo(dragonNo);
    selection_.SetObjectId(dragonSprites_.IdOf(dragonNo));
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    if (object == nullptr) return;
    // A balloon that is already open is kept: its texts and arrows are renewed below, but its
    // layout, stars and gauge stay as Build left them.
    const UIElement* menu = object->GetChildElement(field_widgets::kDragonBalloonName);
    if (menu == nullptr) menu = Build(*object, *dragon);
    if (menu == nullptr) return;
    FillTexts(*menu, *dragon);
    PlaceArrows(*menu);
    if (object->mainImage) {
        const UIPoint at = object->mainImage->GetAbsolutePosition();
        // The camera aims above the dragon, which leaves room for the balloon: a dragon at (400,
        // 300) is panned to as (400, 220).
        GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y - kCameraLift)},
                             kCameraFrames, selection_.FocusZoom());
    }
}

void FieldDragonMenu::PrepareFeedButton(const DragonData& dragon) {
    const UIPanel* panel = hud_.GetSubPanel(EUGDragonSelect);
    // Opening the menu puts the button at rest, while the refresh after a feed passes KeepPlaying
    // so that the motion just started goes on.
    if (UIElement* button = panel ? Find(*panel, "FeedButton_MainField") : nullptr)
        ShowFeedButton(*button, dragon.level, FeedMotion::Rest);
}

// Returns the new balloon, which belongs to the object, or null when it could not be created or
// attached. The object's earlier child elements are gone in either case.
UIElement* FieldDragonMenu::Build(RanchOnTileObjectInstance& object, const DragonData& dragon) {
    const bool friendTown = GameStateManager::Get().visiting;
    object.RemoveAllChildElements();
    SceneManager& scenes = SceneManager::Get();
    std::unique_ptr<UIElement> widget = scenes.CreateUIElement(kMenuGroup, MenuElement(friendTown, dragon));
    if (!widget) return nullptr;
    // Whatever the layout, the balloon goes by this one name, under which Show, the feed readouts
    // and the closing code look it up.
    widget->SetName(field_widgets::kDragonBalloonName);
    if (UIElement* levelUp = Find(*widget, "levelup_sprite")) levelUp->SetRender(false);
    if (auto* stars = dynamic_cast<UIPanel*>(Find(*widget, "StarParent")); stars != nullptr && friendTown) {
        std::unique_ptr<UIElement> ranked = scenes.CreateUIElement("UtilityUI3", "RankedStarsPanel");
        if (auto* rankedPanel = dynamic_cast<UIPanel*>(ranked.get())) {
            // The stars panel is handed over here; rankedPanel still points to it for the call
            // below. Had the cast failed, the unique_ptr would drop the element at the end of this
            // block.
            stars->AddChild(std::move(ranked));
            scenes.SetRankStars(rankedPanel, dragon.partsGrade, dragon.partsPrice);
        }
    }
    // Taken before the attachment, since AddChildElement receives the unique_ptr itself and may
    // leave it empty.
    UIElement* menu = widget.get();
    if (!object.AddChildElement(widget)) return nullptr;
    // A hatchling keeps the position its layout gives; a grown dragon's balloon moves to x 0 for
    // the eastern race and x -25 for the others.
    if (!dragon.IsHatchling()) menu->SetPosition(dragon.race == kEasternRace ? 0 : -25, 20);
    menu->SetParent(&panel_);
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (UIElement* master = Find(*menu, "master_icon"))
        master->SetRender(town != nullptr && town->GetMasterDragonNo() == dragon.number);
    if (friendTown) return menu;
    if (dragon.researchId == -1) {
        if (auto* gauge = dynamic_cast<UIGauge*>(Find(*menu, "dragonexp_gauge")))
            gauge->SetAmount(1, GrowthGaugeAmount(dragon));
    } else {
        // Fills the countdown at once instead of at the next update step. The balloon has to be
        // attached and named by now, or the lookup would not find it.
        countdowns_.UpdateResearchCountdown();
    }
    return menu;
}

void FieldDragonMenu::FillTexts(const UIElement& menu, const DragonData& dragon) {
    const std::string level = "Lv. " + std::to_string(dragon.level);
    if (GameStateManager::Get().visiting) {
        PutMenuText(menu, "dragon_name", level + " " + dragon.name);
    } else {
        PutMenuText(menu, "dragon_name", dragon.name);
        // A visited dragon has its level in the name line, as in "Lv. 7 Name"; in the own town the
        // level has its own widget, written only when no research is running.
        if (dragon.researchId == -1) PutMenuText(menu, "dragon_level", level);
    }
    PutMenuText(menu, "dragon_id", "");
}

// Runs at each opening, so an arrow whose tutorial action became active while the balloon was open
// is added on the next Show.
void FieldDragonMenu::PlaceArrows(const UIElement& menu) {
    TutorialManager& tutorial = TutorialManager::Get();
    if (tutorial.GetTutorialId() == -1) return;
    std::vector<TutorialAction> actions;
    tutorial.GetActiveActions(actions);
    for (const TutorialAction& action : actions) {
        if (action.type != "DragonUIArrow") continue;
        auto* target = dynamic_cast<UIPanel*>(Find(menu, action.uiUnit));
        // Skips a target this layout lacks and one that already has its arrow, so a reused
        // balloon, or two actions naming the same panel, never stacks a second.
        if (target == nullptr || target->GetChild(TutorialManager::kArrowName) != nullptr) continue;
        std::unique_ptr<UIElement> arrow = TutorialManager::CreateArrow(action);
        if (!arrow) continue;
        // The pointer is kept because the move below empties arrow, and Load is called only once
        // the arrow is in its panel.
        UIElement* placed = arrow.get();
        target->AddChild(std::move(arrow));
        placed->Load();
    }
}
