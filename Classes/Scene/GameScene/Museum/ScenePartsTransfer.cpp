/*
 * Lets the player pair two dragons of the own town, a base and a resource, and choose a part to
 * transfer. Both panels draw from one list of dragon numbers, dragonNos, each through its own
 * cursor; a refresh turns the cursor into a dragon number and fills the panel from the town's
 * current record. OnInit must rebuild the list before it builds the UI, since the panels read it.
 * Clicks move a cursor or set the part and then refresh the costs, while OnUpdate keeps the
 * countdowns running.
 */
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/TiledBackground.h"
#include "UI/UISpriteBox.h"

namespace lab_panels {
constexpr const char* kPartPrefix = "SelectPart_";
constexpr const char* kForbiddenPrefix = "ForbiddenSelectPart_";

using museum_look::FindPath;

// The number after a command prefix; 0 when it does not start with digits.
int32_t NumberAfter(const std::string& text, size_t prefixLength) {
    // The length test keeps substr from throwing on a text shorter than the prefix. "SelectPart_7"
    // with the prefix length 11 gives 7.
    return prefixLength <= text.size() ? ParseDecimalOr(std::string_view(text).substr(prefixLength), 0) : 0;
}

// Null without a town or for a negative number, so the -1 of an empty panel can be passed in as it
// is.
const DragonData* OwnDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own == nullptr || dragonNo < 0 ? nullptr : own->GetDragonData(dragonNo);
}

// Where the panel's sprite box goes and how big the dragon is drawn, by its stage, race and cloud;
// the resource side mirrors the horizontal offsets.
void PlaceDragonSprite(UISpriteBox& box, UIPoint at, const DragonData& dragon, bool base) {
    // A western dragon with the box at x 100 goes to 85 on the base side and to 115 on the
    // resource side; an eastern one goes to 140 and 60.
    const int32_t mirror = base ? 1 : -1;
    // The stage is tested before the race, so hatchlings of all races are placed alike. A grown
    // dragon of a race not named here leaves the box's position and scale untouched.
    if (dragon.IsHatchling()) {
        box.SetPosition(at.x, at.y - 10);
        box.spriteScale = 1.5f;
    } else if (dragon.race == kWesternRace) {
        box.SetPosition(at.x - 15 * mirror, at.y);
        box.spriteScale = 1.25f;
    } else if (dragon.race == kEasternRace) {
        box.SetPosition(at.x + 40 * mirror, at.y + (dragon.costume[4] != 0 ? 20 : 0));
        box.spriteScale = 1.25f;
    }
}
}  // namespace lab_panels

ScenePartsTransfer::ScenePartsTransfer() : Scene(kName) { KeptScene<ScenePartsTransfer>::Keep(this); }

ScenePartsTransfer::~ScenePartsTransfer() { KeptScene<ScenePartsTransfer>::Forget(this); }

void ScenePartsTransfer::Reset() {
    labObjectNo = -1;
    baseDragonNo = -1;
    resourceDragonNo = -1;
    partNo = -1;
    baseCursor = 0;
    resourceCursor = 0;
    dragonNos.clear();
    baseSpritePos = {};
    resourceSpritePos = {};
    resourceDragon = DragonData();
    freshOpen = true;
    // Until OnInit has run again, the two town dragon handlers do nothing.
    openedBefore = false;
}

// Runs through the town's dragons backwards, so the highest number comes first. Empty entries are
// skipped, so the list can be shorter than the town's own.
void ScenePartsTransfer::RebuildDragonList() {
    dragonNos.clear();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    for (auto it = own->dragons.rbegin(); it != own->dragons.rend(); ++it) {
        if (it->second) dragonNos.push_back(it->first);
    }
}

// Moves one step and wraps at both ends; only the sign of delta counts. In a list of 3, stepping
// back from 0 gives 2 and stepping on from 2 gives 0. With an empty list the result is -1 or 0,
// and RefreshDragonPanel takes either as no dragon.
int32_t ScenePartsTransfer::StepCursor(int32_t cursor, int32_t delta, int32_t length) {
    if (delta < 0) return cursor < 1 ? length - 1 : cursor - 1;
    return cursor + 1 >= length ? 0 : cursor + 1;
}

// To be called after the town has dropped the dragon, because the list is read from the town
// again. With 7, 5, 3 and the cursor on 5, removing 7 moves the cursor from 1 to 0, which is still
// 5.
void ScenePartsTransfer::OnTownDragonRemoved() {
    if (!openedBefore) return;
    RebuildDragonList();
    baseCursor = StepCursor(baseCursor, -1, static_cast<int32_t>(dragonNos.size()));
}

// A new highest number enters at the front and pushes the others back. With 7, 5, 3 and the cursor
// on 5, adding 9 moves the cursor from 1 to 2, which is still 5.
void ScenePartsTransfer::OnTownDragonAdded() {
    if (!openedBefore) return;
    RebuildDragonList();
    baseCursor = StepCursor(baseCursor, 1, static_cast<int32_t>(dragonNos.size()));
}

void ScenePartsTransfer::OnInit() {
    if (freshOpen) {
        baseDragonNo = -1;
        resourceDragonNo = -1;
        partNo = -1;
    }
    // The resource side starts on the dragon after the base one. The wrap to 0 has to wait for the
    // rebuilt list, whose length may have changed.
    resourceCursor = baseCursor + 1;
    RebuildDragonList();
    if (resourceCursor >= static_cast<int32_t>(dragonNos.size())) resourceCursor = 0;
    BuildUI();
    openedBefore = true;
}

void ScenePartsTransfer::BuildUI() {
    using namespace lab_panels;
    SceneManager::Get().BuildUITemplate(kName, this);
    // The template positions are noted before the refreshes below shift the sprites.
    // PlaceDragonSprite adds its offsets to these, so they do not pile up from one dragon to the
    // next.
    if (const UIElement* sprite = FindPath(this, {"BaseDragonPanel", "BaseDragon_Sprite"})) {
        baseSpritePos = sprite->GetPosition();
        ShowIfPresent(FindPath(this, {"BaseDragonPanel", "TimeInfoPanel"}), false);
    }
    if (const UIElement* sprite = FindPath(this, {"ResourceDragonPanel", "ResourceDragon_Sprite"})) {
        resourceSpritePos = sprite->GetPosition();
        ShowIfPresent(FindPath(this, {"ResourceDragonPanel", "TimeInfoPanel"}), false);
    }
    ShowIfPresent(FindPath(this, {"Background", "messagepanel"}), false);
    RefreshBaseDragonPanel(freshOpen);
    RefreshResourceDragonPanel(freshOpen);
    RefreshCosts(true);
}

void ScenePartsTransfer::RefreshBaseDragonPanel(bool clearPart) { RefreshDragonPanel(true, clearPart); }

void ScenePartsTransfer::RefreshResourceDragonPanel(bool clearPart) { RefreshDragonPanel(false, clearPart); }

// Serves both sides; the template names differ only in their BaseDragon or ResourceDragon
// beginning. clearPart drops the chosen part, which is shared by the two sides.
void ScenePartsTransfer::RefreshDragonPanel(bool base, bool clearPart) {
    using namespace lab_panels;
    const std::string side = base ? "BaseDragon" : "ResourceDragon";
    const int32_t cursor = base ? baseCursor : resourceCursor;
    if (clearPart) partNo = -1;
    const auto length = static_cast<int32_t>(dragonNos.size());
    // A cursor outside the list, as with a town without dragons, gives -1. The panel then makes
    // way for the NotSelected element.
    const int32_t dragonNo = cursor >= 0 && cursor < length ? dragonNos[static_cast<size_t>(cursor)] : -1;
    (base ? baseDragonNo : resourceDragonNo) = dragonNo;
    UIElement* panel = FindPath(this, {side + "Panel"});
    ShowIfPresent(panel, dragonNo != -1);
    ShowIfPresent(FindPath(this, {side + "NotSelected"}), dragonNo == -1);
    // Done before the early return below, so that the costs also follow when no dragon is
    // selected.
    RefreshCosts(true);
    const DragonData* dragon = OwnDragon(dragonNo);
    if (panel == nullptr || dragon == nullptr) return;
    UIElement* info = FindPath(panel, {side + "Info"});
    if (UIElement* name = FindPath(info, {"name"}))
        name->SetText("Lv. " + std::to_string(dragon->level) + " " + dragon->name);
    if (auto* box = dynamic_cast<UISpriteBox*>(FindPath(panel, {side + "_Sprite"}))) {
        Sprite& sprite = box->GetSprite();
        const std::string set = dragon->GetSpriteSet();
        sprite.SetSpriteSet(set);
        sprite.SetParts(dragon->costume, set);
        sprite.SetMotion("stand_00");
        PlaceDragonSprite(*box, base ? baseSpritePos : resourceSpritePos, *dragon, base);
    }
    if (auto* stars = dynamic_cast<UIPanel*>(FindPath(info, {"StarParent"}))) {
        // The stars panel is created on the first refresh and reused afterwards; without this test
        // each step through the dragons would add another.
        if (stars->GetChild("RankedStarsPanel") == nullptr)
            stars->AddChild(SceneManager::Get().CreateUIElement("UtilityUI3", "RankedStarsPanel"), false);
        SceneManager::Get().SetRankStars(dynamic_cast<UIPanel*>(stars->GetChild("RankedStarsPanel")),
                                         dragon->partsGrade, dragon->partsPrice);
    }
    if (UIElement* count = FindPath(panel, {"dragon_count"})) {
        // Cursor 2 in a list of 12 reads "3 / 12"; the text is cut to 11 characters.
        count->SetText((std::to_string(cursor + 1) + " / " + std::to_string(length)).substr(0, 11));
    }
}

// 3725 seconds give 1:02:05. Hours are not turned into days, so 90000 seconds give 25:00:00. From
// 0 downwards the ended text is returned instead.
std::string ScenePartsTransfer::CountdownText(int64_t seconds, const std::string& endedText) {
    if (seconds < 1) return endedText;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return std::string(text).substr(0, 19);
}

void ScenePartsTransfer::RefreshTimeInfoPanels() {
    using namespace lab_panels;
    RefreshTimeInfo(FindPath(this, {"BaseDragonPanel", "TimeInfoPanel"}), OwnDragon(baseDragonNo));
    RefreshTimeInfo(FindPath(this, {"ResourceDragonPanel", "TimeInfoPanel"}), OwnDragon(resourceDragonNo));
}

// The tournament is tested first, so a dragon that is both entered and in research shows the
// tournament's time. With neither, or without a dragon, the panel is hidden.
void ScenePartsTransfer::RefreshTimeInfo(UIElement* panel, const DragonData* dragon) {
    using namespace lab_panels;
    if (panel == nullptr) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    std::string title;
    std::string countdown;
    if (dragon != nullptr && own != nullptr && own->tournament && own->tournament->enteredDragonNo >= 1 &&
        dragon->number == own->tournament->enteredDragonNo) {
        title = ::GetText("ScenePartsTransfer", 29);
        // The tournament's end is compared in seconds, while the research end below is in
        // milliseconds and goes through SecondsUntil first.
        const int64_t left = own->tournament->endDate - GetServerTimeSeconds();
        countdown = CountdownText(left, ::GetText("ScenePartsTransfer", 30));
    } else if (dragon != nullptr && dragon->researchId != -1) {
        title = ::GetText("ScenePartsTransfer", 31);
        const int64_t left = SecondsUntil(dragon->researchEndMs, GetServerTimeMs());
        countdown = CountdownText(left, ::GetText("ScenePartsTransfer", 32));
    } else {
        panel->Hide();
        return;
    }
    if (UIElement* text = FindPath(panel, {"time_info"})) text->SetText(title);
    if (UIElement* text = FindPath(panel, {"remain_time"})) text->SetText(countdown);
    panel->Show();
}

// The next opening then starts without a chosen part.
void ScenePartsTransfer::OnHide() { freshOpen = true; }

void ScenePartsTransfer::OnDraw(UIPoint offset) {
    DrawTiledBackground("spread_30.png", "2_spread\\spread_30.png", offset);
}

void ScenePartsTransfer::OnUpdate() {
    // The dragons and the clock are read anew on each update, so a time panel appears, counts down
    // and disappears without a click.
    RefreshTimeInfoPanels();
    RefreshCosts(false);
}

// Returns 0 only for a click on a name it does not know; other events and handled clicks return 1.
int32_t ScenePartsTransfer::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace lab_panels;
    if (event != kEventClick) return 1;
    const auto length = static_cast<int32_t>(dragonNos.size());
    if (name == "BaseDragon_LeftButton" || name == "BaseDragon_RightButton") {
        baseCursor = StepCursor(baseCursor, name == "BaseDragon_LeftButton" ? -1 : 1, length);
        // Another dragon means another choice of part, so the old one is cleared here and on the
        // resource side.
        RefreshBaseDragonPanel(true);
    } else if (name == "ResourceDragon_LeftButton" || name == "ResourceDragon_RightButton") {
        resourceCursor = StepCursor(resourceCursor, name == "ResourceDragon_LeftButton" ? -1 : 1, length);
        RefreshResourceDragonPanel(true);
    } else if (name == "ConfirmSelection_Button") {
        RefreshCosts(true);
    } else if (name.starts_with(kPartPrefix)) {
        partNo = NumberAfter(name, std::string_view(kPartPrefix).size());
        RefreshCosts(true);
    } else if (name.starts_with(kForbiddenPrefix)) {
        // A forbidden part is still recorded as the chosen one, and the costs are refreshed with
        // it before the reason is shown.
        partNo = NumberAfter(name, std::string_view(kForbiddenPrefix).size());
        RefreshCosts(true);
        ShowForbiddenPartReason(partNo);
    } else if (name == "ConfirmTransfer") {
        ConfirmTransfer();
    } else if (name == "CloseButton_PartsTransfer") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "TransferHelpButton") {
        OpenLabPopup("TransferHelp", "");
    } else {
        return 0;
    }
    return 1;
}

void ScenePartsTransfer::OpenLabPopup(const std::string& kind, const std::string& argument) {
    SceneManager& manager = SceneManager::Get();
    // The kind and argument are written before the popup opens, so that they are in place when it
    // is built.
    if (auto* popup = manager.GetScene<SceneCustomPopup>(SceneCustomPopup::kName)) {
        popup->kind = kind;
        popup->argument = argument;
    }
    manager.OpenScene(SceneCustomPopup::kName);
}
