/*
 * Runs the confirmation screen from building its panels to handing commands over, and sends
 * nothing to the server itself. Clicks either close the screen, ask a question through a popup or
 * call the laboratory. The effect is a small state machine around effectStep: SetEffectStep enters
 * a step, OnAnimationEnd moves step 1 to 2, and OnDraw moves step 2 to 3 by the clock. Once
 * firstTry is false, the same widgets show the paid retry, and the command sent at step 3 changes
 * with it. BuildUI must record the panels' rest positions before step 0 is entered, because that
 * step puts the panels back there.
 */
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"

#include <algorithm>
#include <cmath>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/PartsTransferRules.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace lab_confirm {
using museum_look::FindIn;
using museum_look::FindPath;
// The two dragon panels that slide together, and the strips under the names that carry their stars.
constexpr const char* kBasePanel = "BaseDragonPanel_SpreadConfirm";
constexpr const char* kResourcePanel = "ResourceDragonPanel_SpreadConfirm";
constexpr const char* kBaseInfo = "Base_DragonInfo";
constexpr const char* kResourceInfo = "Resource_DragonInfo";
// Byte limit for the retry question after the price has been filled in.
constexpr size_t kMaxMessageBytes = 1023;

// Gives null without a town or for a negative number such as the unset -1. Callers look the dragon
// up again each time instead of keeping the pointer, since a reply can remove the dragon in
// between.
const DragonData* TownDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own == nullptr || dragonNo < 0 ? nullptr : own->GetDragonData(dragonNo);
}

// Offset of the sprite from its template place and its scale, by stage, race and cloud; a dragon
// of another race keeps the template's placement.
bool SpritePlacement(const DragonData& dragon, bool base, UIPoint& offset, float& scale) {
    // A fallback scale is written even when the function then returns false, so callers must use
    // offset and scale only after a true result.
    scale = 1.25f;
    // The hatchling test comes before the races, so a young dragon of either race gets this
    // placement and the larger scale.
    if (dragon.IsHatchling()) {
        offset = {base ? -35 : -15, -45};
        scale = 1.5f;
    } else if (dragon.race == kEasternRace) {
        // With something in costume slot 4 the eastern dragon is raised by only 20 instead of 40.
        // A resource sprite at (100, 200) with that slot filled lands at (55, 180).
        offset = {base ? 0 : -45, dragon.costume[4] != 0 ? -20 : -40};
    } else if (dragon.race == kWesternRace) {
        offset = {base ? -54 : 0, -40};
    } else {
        return false;
    }
    return true;
}

// Plays the motion from its first frame and shows the box; false when the box or its art lacks it.
bool StartMotion(UIElement* widget, const char* motion) {
    // The cast also yields null for a null widget, so a widget that was not found counts as motion
    // not started. Comparing the current motion's name afterwards tells whether the sprite really
    // took the motion; the box has been shown by then in either case.
    auto* box = dynamic_cast<UISpriteBox*>(widget);
    if (box == nullptr) return false;
    box->GetSprite().SetMotion(motion);
    box->GetSprite().SetFrame(0);
    box->SetRender(true);
    return box->GetSprite().GetCurrentMotion().name == motion;
}
}  // namespace lab_confirm

ScenePartsTransferConfirm::ScenePartsTransferConfirm() : Scene(kName) {
    KeptScene<ScenePartsTransferConfirm>::Keep(this);
}

ScenePartsTransferConfirm::~ScenePartsTransferConfirm() {
    KeptScene<ScenePartsTransferConfirm>::Forget(this);
}

void ScenePartsTransferConfirm::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void ScenePartsTransferConfirm::BuildUI() {
    using namespace lab_confirm;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate("SpreadConfirm", this);
    // The rest position is taken from the fresh template, before anything slides. Both the slide's
    // start and the return to step 0 rely on it.
    if (const UIElement* panel = FindIn(this, kBasePanel)) basePanelPos = panel->GetPosition();
    if (const DragonData* base = TownDragon(baseDragonNo)) ShowDragon(*base, true);
    if (const UIElement* panel = FindIn(this, kResourcePanel)) resourcePanelPos = panel->GetPosition();
    // The resource dragon is drawn from the laboratory's copy, not from the town, so the retry
    // offer can still show it after the first reply has removed it. The base dragon is looked up
    // live and its panel keeps the template's look if it is gone.
    ShowDragon(resourceDragon, false);
    effectDurationMs = kEffectDurationMs;
    // The flash covers the whole screen and its sprite is centred by half the size: on a 1280 by
    // 720 screen the offset is (640, 360).
    if (auto* flash = dynamic_cast<UISpriteBox*>(FindIn(this, "ani_effect_result"))) {
        flash->SetSize(ScreenWidth(), ScreenHeight());
        flash->spriteOffset = {ScreenWidth() / 2, ScreenHeight() / 2};
    }
    ShowIfPresent(FindIn(this, "pnl_effect_result"), false);
    RefreshCenterPanels();
    SetEffectStep(0);
}

void ScenePartsTransferConfirm::ShowDragon(const DragonData& dragon, bool base) {
    using namespace lab_confirm;
    UIElement* panel = FindIn(this, base ? kBasePanel : kResourcePanel);
    if (UIElement* name = FindIn(this, base ? "basedragon_name" : "resourcedragon_name"))
        name->SetText("LV." + std::to_string(dragon.level) + " " + dragon.name);
    // The search starts at the panel because both panels hold a child named dragon_sprite;
    // searching the whole screen could not tell them apart.
    if (auto* box = dynamic_cast<UISpriteBox*>(FindIn(panel, "dragon_sprite"))) {
        Sprite& sprite = box->GetSprite();
        const std::string set = dragon.GetSpriteSet();
        sprite.SetSpriteSet(set);
        sprite.SetParts(dragon.costume, set);
        sprite.SetMotion("stand_00");
        UIPoint offset;
        float scale = 1.0f;
        if (SpritePlacement(dragon, base, offset, scale)) {
            const UIPoint at = box->GetPosition();
            // The offset is added to the box's current position, so this must run once per freshly
            // built template. A second call on the same widgets would shift the sprite again.
            box->SetPosition(at.x + offset.x, at.y + offset.y);
            box->spriteScale = scale;
        }
    }
    if (auto* holder = dynamic_cast<UIPanel*>(FindIn(this, base ? kBaseInfo : kResourceInfo))) {
        // The star row is created only if the strip has none yet, so a repeated call updates the
        // existing row instead of stacking another one.
        if (holder->GetChild("RankedStarsPanel") == nullptr)
            holder->AddChild(SceneManager::Get().CreateUIElement("UtilityUI3", "RankedStarsPanel"), false);
        auto* stars = dynamic_cast<UIPanel*>(holder->GetChild("RankedStarsPanel"));
        // Centred in its strip, so the row stays inside the strip's frame.
        if (stars != nullptr) {
            stars->SetPosition((holder->GetSize().width - stars->GetSize().width) / 2,
                               (holder->GetSize().height - stars->GetSize().height) / 2);
        }
        SceneManager::Get().SetRankStars(stars, dragon.partsGrade, dragon.partsPrice);
    }
}

int32_t ScenePartsTransferConfirm::RetryPrice() const { return PartsTransferRules::RetryPrice(retryCash); }

// The first try passes 0 as the added chance, so a retry rate left in the field cannot leak into
// it.
int32_t ScenePartsTransferConfirm::ShownSuccess() const {
    if (firstTry) return PartsTransferRules::ShownSuccess(successRate, 0);
    return PartsTransferRules::ShownSuccess(successRate, PartsTransferRules::RetryRate(retryRate));
}

void ScenePartsTransferConfirm::RefreshCenterPanels() {
    using namespace lab_confirm;
    // The retry texts are filled in before their panel becomes visible, so the offer never appears
    // with the template's placeholders.
    if (!firstTry) RefreshRetryPanel();
    const bool retry = !firstTry;
    ShowIfPresent(FindIn(this, "desc"), !retry);
    ShowIfPresent(FindIn(this, "failed_desc"), retry);
    // The first try's chance is introduced by the line above it; the retry's is labelled.
    ShowIfPresent(FindIn(this, "total_font"), retry);
    ShowIfPresent(FindIn(this, "CenterPanel_SpreadConfirm"), !retry);
    ShowIfPresent(FindIn(this, "CenterRetryPanel_SpreadConfirm"), retry);
    ShowIfPresent(FindIn(this, "ProceedButton_SpreadConfirm"), !retry);
    ShowIfPresent(FindIn(this, "BackButton_SpreadConfirm"), !retry);
    ShowIfPresent(FindIn(this, "CashProceedButton_SpreadConfirm"), retry);
    ShowIfPresent(FindIn(this, "CancelCashButton_SpreadConfirm"), retry);
    // One image and one text exist per part and only the chosen pair stays visible; with partNo at
    // -1 all of them are hidden.
    for (int part = 0; part < PartsTransferRules::kPartCount; ++part) {
        ShowIfPresent(FindIn(this, "part_image_" + std::to_string(part)), part == partNo);
        ShowIfPresent(FindIn(this, "part_text_" + std::to_string(part)), part == partNo);
    }
}

void ScenePartsTransferConfirm::RefreshRetryPanel() {
    using namespace lab_confirm;
    if (UIElement* text = FindIn(this, "increased_percent"))
        text->SetText("+" + std::to_string(retryRate) + "%");
    if (UIElement* text = FindIn(this, "cost_cash"))
        text->SetText(PartsTransferRules::RetryCostText(retryCash));
    if (UIElement* text = FindIn(this, "success_percent"))
        text->SetText(std::to_string(ShownSuccess()) + "%");
}

// Runs on the first try too, and matters there: RefreshCenterPanels skips the retry texts while
// firstTry is set, so this call is what writes success_percent. On the offer it also recomputes
// price and chance at each update.
void ScenePartsTransferConfirm::OnUpdate() { RefreshRetryPanel(); }

void ScenePartsTransferConfirm::PlacePanels(int32_t baseX, int32_t resourceX) {
    using namespace lab_confirm;
    UIElement* base = FindIn(this, kBasePanel);
    UIElement* resource = FindIn(this, kResourcePanel);
    if (base != nullptr) base->SetPosition(baseX, base->GetPosition().y);
    if (resource != nullptr) resource->SetPosition(resourceX, resource->GetPosition().y);
    // The circles are placed after the panels and copy their new positions, so they stay attached
    // during the slide.
    if (UIElement* circle = FindIn(this, "base_circle"); circle != nullptr && base != nullptr)
        circle->SetPosition(base->GetPosition().x, base->GetPosition().y);
    if (UIElement* circle = FindIn(this, "res_circle"); circle != nullptr && resource != nullptr)
        circle->SetPosition(resource->GetPosition().x, resource->GetPosition().y);
}

void ScenePartsTransferConfirm::SetEffectStep(int32_t step) {
    using namespace lab_confirm;
    // The step is stored before any widget work, because cases 1 and 3 can lead to further calls
    // that read effectStep.
    effectStep = step;
    UIElement* resource = FindIn(this, kResourcePanel);
    UIElement* effect = FindIn(resource, "effect_sprite");
    UIElement* image = FindIn(resource, "effect_image");
    UIElement* baseSprite = FindPath(this, {kBasePanel, "dragon_sprite"});
    UIElement* resourceSprite = FindIn(resource, "dragon_sprite");
    switch (step) {
        case 0:
            // Undoes the slide as well as the hiding, so the screen can come back from step 3 to a
            // usable state when a retry is offered.
            PlacePanels(basePanelPos.x, resourcePanelPos.x);
            ShowIfPresent(effect, false);
            ShowIfPresent(image, false);
            ShowIfPresent(baseSprite, true);
            ShowIfPresent(resourceSprite, true);
            break;
        case 1: {
            const bool playing = StartMotion(effect, "spread_05");
            ShowIfPresent(image, false);
            ShowIfPresent(resourceSprite, false);
            ShowIfPresent(baseSprite, true);
            // Both centre panels are hidden whichever try is running. RefreshCenterPanels brings
            // the right one back, which is why OfferRetry calls it before returning to step 0.
            ShowIfPresent(FindIn(this, "CenterRetryPanel_SpreadConfirm"), false);
            ShowIfPresent(FindIn(this, "CenterPanel_SpreadConfirm"), false);
            // Without the dissolve's art no end would ever come to start the merge.
            if (!playing) SetEffectStep(2);
            break;
        }
        case 2:
            // The slide is timed by the steady clock from this moment, not by counted frames.
            // Entered at 10000 ms with the usual duration, it ends at 10800 ms.
            effectStartMs = GetSteadyTimeMs();
            effectEndMs = effectStartMs + effectDurationMs;
            ShowIfPresent(effect, false);
            ShowIfPresent(image, true);
            ShowIfPresent(resourceSprite, false);
            ShowIfPresent(baseSprite, true);
            break;
        case 3:
            StartMotion(effect, "spread_04");
            ShowIfPresent(image, false);
            ShowIfPresent(baseSprite, false);
            ShowIfPresent(resourceSprite, false);
            // The step is already 3 here, so OnDraw no longer matches and the command goes out
            // once per slide. On a retry the price is part of the command: a price of 30 gives
            // "SendRetry_30".
            ScenePartsTransfer::Get().OnPopupResult(firstTry ? std::string("SendFirstTry")
                                                             : "SendRetry_" + std::to_string(RetryPrice()));
            break;
        default:
            break;
    }
}

void ScenePartsTransferConfirm::OnDraw(UIPoint) {
    using namespace lab_confirm;
    if (effectStep != 2) return;
    const UIElement* base = FindIn(this, kBasePanel);
    const UIElement* resource = FindIn(this, kResourcePanel);
    if (base == nullptr || resource == nullptr) return;
    // The target centres each panel by its own width, so panels of different widths still meet
    // around the same middle: width 300 on a 1280 screen gives x 490.
    const int32_t centredBase = (ScreenWidth() - base->GetSize().width) / 2;
    const int32_t centredResource = (ScreenWidth() - resource->GetSize().width) / 2;
    const int64_t now = GetSteadyTimeMs();
    // The duration test keeps the division below from dividing by zero; a duration of zero goes
    // straight to the landing.
    if (now < effectEndMs && effectDurationMs > 0) {
        const float t = static_cast<float>(now - effectStartMs) / static_cast<float>(effectDurationMs);
        if (t < 1.0f) {
            // Each panel covers the same fraction of its own distance. After 200 of 800 ms t is
            // 0.25, so a base panel going from 100 to 500 stands at 200 and a resource panel going
            // from 900 to 500 stands at 800.
            PlacePanels(basePanelPos.x + static_cast<int32_t>(std::trunc(t * (centredBase - basePanelPos.x))),
                        resourcePanelPos.x -
                            static_cast<int32_t>(std::trunc(t * (resourcePanelPos.x - centredResource))));
            return;
        }
    }
    // The last frame rarely falls exactly on the end time, so the panels are set to their exact
    // targets before the arrival step starts.
    PlacePanels(centredBase, centredResource);
    SetEffectStep(3);
}

bool ScenePartsTransferConfirm::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return false;
    const std::string& motion = sprite->GetCurrentMotion().name;
    // Both the motion and the step must match. A late end of the dissolve, after step 1 has been
    // left, therefore cannot restart the slide, and the end of spread_04 changes nothing.
    if (motion == "spread_05" && effectStep == 1) {
        SetEffectStep(2);
    } else if (motion == "effect_battle_init_white" && effectStep == 0) {
        ShowIfPresent(lab_confirm::FindIn(this, "pnl_effect_result"), false);
    }
    return false;
}

int32_t ScenePartsTransferConfirm::MsgProc(const std::string& name, int32_t event, UIElement*) {
    // Returns 1 for events that are not clicks and for this screen's own buttons, and 0 for a
    // click on any other name.
    if (event != kEventClick) return 1;
    const bool known = name == "BackButton_SpreadConfirm" || name == "ProceedButton_SpreadConfirm" ||
                       name == "CancelCashButton_SpreadConfirm" || name == "CashProceedButton_SpreadConfirm";
    if (!known) return 0;
    // A tap while the effect runs would send the transfer twice.
    if (effectStep != 0) return 1;
    if (name == "BackButton_SpreadConfirm") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "ProceedButton_SpreadConfirm") {
        Proceed();
    } else if (name == "CancelCashButton_SpreadConfirm") {
        // Cancelling goes through the laboratory, unlike the back button, which closes this screen
        // directly.
        ScenePartsTransfer::Get().OnPopupResult("CancelRetry");
    } else {
        AskRetry();
    }
    return 1;
}

void ScenePartsTransferConfirm::Proceed() {
    using namespace lab_confirm;
    const DragonData* base = TownDragon(baseDragonNo);
    const DataManager* store = GetDataManager();
    // The pair was chosen from the own town; a reply may have taken either dragon since.
    if (base == nullptr || TownDragon(resourceDragonNo) == nullptr || store == nullptr) return;
    // A part outside 0..8 skips the grade warning, since it could not index the costume, and goes
    // on to the laboratory's own checks.
    if (partNo >= 0 && partNo < PartsTransferRules::kPartCount) {
        const auto slot = static_cast<size_t>(partNo);
        const int32_t baseGrade = store->GetPartsGrade(partNo, base->costume[slot]);
        const int32_t resourceGrade = store->GetPartsGrade(partNo, resourceDragon.costume[slot]);
        // The player is warned only when the base dragon would lose its sole top-grade part for a
        // lower one. With a dragon grade of 5, a base part of 5 and a resource part of 3, the
        // popup appears if that is the only part at 5; with two such parts the transfer goes on
        // without a question.
        if (baseGrade > resourceGrade && baseGrade == base->partsGrade &&
            store->CountPartsAtTopGrade(base->costume) < 2) {
            SceneManager::Get().ShowBox({.layout = "TransferPopup",
                                         .message = ::GetText("ScenePartsTransferConfirm", 0),
                                         .splitMessage = true,
                                         .buttons = {{.text = ::GetText("ScenePartsTransferConfirm", 1),
                                                      .target = ScenePartsTransfer::kName,
                                                      .command = "check_n_try"},
                                                     {.text = ::GetText("SceneManager", 7)}}});
            // Nothing has been started yet: the popup's first button sends "check_n_try" to the
            // laboratory, while the second carries no command.
            return;
        }
    }
    ScenePartsTransfer::Get().CheckAndTry();
}

void ScenePartsTransferConfirm::AskRetry() {
    // The price is read once and used for both the question and the command, so the laboratory
    // receives the amount the player saw. A price of 30 gives "ConfirmRetry_30".
    const int32_t price = RetryPrice();
    const std::string message =
        FormatTextLimited(lab_confirm::kMaxMessageBytes, ::GetText("ScenePartsTransferConfirm", 2), price);
    SceneManager::Get().ShowBox({.layout = "TransferPopup",
                                 .message = message,
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("ScenePartsTransferConfirm", 3),
                                              .target = ScenePartsTransfer::kName,
                                              .command = "ConfirmRetry_" + std::to_string(price)},
                                             {.text = ::GetText("ScenePartsTransferConfirm", 4),
                                              .target = ScenePartsTransfer::kName,
                                              .command = "CancelRetry"}}});
}

void ScenePartsTransferConfirm::OfferRetry(int32_t cash, int32_t rate) {
    // Must come first: the centre panels, the shown chance and the command of step 3 all depend on
    // this flag.
    firstTry = false;
    retryCash = cash;
    retryRate = rate;
    // A screen that is not shown only stores the offer; BuildUI reads the same fields when it
    // opens.
    if (IsShown()) {
        RefreshCenterPanels();
        // Step 0 makes the buttons work again, as MsgProc ignores them in other steps. It must
        // also precede the flash, whose end hides the white panel only at step 0.
        SetEffectStep(0);
    }
    // Without the flash's art nothing would hide the white panel again.
    const bool flashing =
        lab_confirm::StartMotion(lab_confirm::FindIn(this, "ani_effect_result"), "effect_battle_init_white");
    ShowIfPresent(lab_confirm::FindIn(this, "pnl_effect_result"), flashing);
}
