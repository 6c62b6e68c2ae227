/*
 * Builds the entry screen as one scrollable row and turns a tap on a dragon's button into a
 * tournament request. OnInit builds the template, hides its sample units and fills a fresh list
 * panel, with one running x handed from the condition unit on to the dragon units. Each enter
 * button carries its dragon's number in its name; MsgProc reads it back and Enter checks it before
 * sending. The dragons shown are those of the current town, while the conditions, the fee and the
 * entry check go by the own town.
 */
#include "Scene/GameScene/Tournament/SceneTournamentList.h"

#include <memory>

#include "App/LevelText.h"
#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr const char* kListTemplate = "TournamentList";
constexpr const char* kListPanel = "spnl_tournament_list";
constexpr const char* kConditionUnit = "pnl_tournament_list_condition";
constexpr const char* kDragonUnit = "pnl_tournament_list";
constexpr const char* kListBackground = "Background_TournamentList";
constexpr int32_t kTournamentGoldShopTab = 6;
// The dragon stands off its template place by its look: hatchlings, then grown western and eastern.
constexpr int32_t kHatchlingShift = 15;
constexpr int32_t kWesternShift = 23;
constexpr int32_t kEasternShift = -25;

// The town owns the record, so the pointer is only borrowed. Null means no own town or no
// tournament, and callers must test for it.
const TournamentRecord* OwnTournamentRecord() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->tournament.get() : nullptr;
}

// The picture goes into the image widget, which keeps its name.
void ShowTournamentImage(UIElement* widget, const std::string& image) {
    // The cast gives null both for a missing widget and for one of another type, so either is
    // passed over.
    auto* picture = dynamic_cast<UIPanelImage*>(widget);
    if (picture == nullptr) return;
    picture->SetImageName(image);
    // An empty name, which BallImage returns for an unknown ball, clears the texture instead of
    // asking for a picture without a name.
    picture->SetTexture(image.empty() ? nullptr : TextureManager::GetSpriteTexture(image));
}

std::string BallName(int32_t ballId) {
    const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, ballId);
    return row != nullptr ? row->name : std::string();
}

std::string BallImage(int32_t ballId) {
    const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, ballId);
    return row != nullptr ? row->image : std::string();
}

// Hatchlings are tested first, so their race does not count: a western hatchling moves by 15, not
// 23.
int32_t DragonShift(const DragonData& dragon) {
    if (dragon.IsHatchling()) return kHatchlingShift;
    return dragon.race == kWesternRace ? kWesternShift : kEasternShift;
}

void SetChildText(const UIElement* unit, const char* child, const std::string& text) {
    if (UIElement* widget = dragon_screens::ChildNamed(unit, child)) widget->SetText(text);
}

}  // namespace

SceneTournamentList& SceneTournamentList::Get() { return KeptScene<SceneTournamentList>::Get(); }

void SceneTournamentList::Register() { KeptScene<SceneTournamentList>::Register(kName); }

SceneTournamentList::SceneTournamentList() : Scene(kName) { KeptScene<SceneTournamentList>::Keep(this); }

SceneTournamentList::~SceneTournamentList() { KeptScene<SceneTournamentList>::Forget(this); }

const char* SceneTournamentList::RaceImage(int32_t race) {
    return race == kWesternRace ? "2_Tournament\\t_09.png" : "2_Tournament\\t_08.png";
}

void SceneTournamentList::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneTournamentList::BuildUI() {
    // Cleared first because BuildDragonList can return before it sets a new list; the pointer
    // would otherwise still name the panel of an earlier build.
    dragonList = nullptr;
    SceneManager& manager = SceneManager::Get();
    if (auto backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop));
    manager.BuildUITemplate(kListTemplate, this);
    // The template's own units serve only as samples. They are hidden because the visible ones are
    // created separately under the same template names.
    ShowOrHideIfPresent(SceneManager::FindChildByName(this, kDragonUnit, true), false);
    ShowOrHideIfPresent(SceneManager::FindChildByName(this, kConditionUnit, true), false);
    BuildDragonList();
}

void SceneTournamentList::BuildDragonList() {
    SceneManager& manager = SceneManager::Get();
    // Any panel of this name already in the scene goes first, so that later lookups by name find
    // only the list made here.
    RemoveChild(kListPanel);
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kListTemplate, kListPanel);
    auto* list = dynamic_cast<UIScrollablePanel*>(made.get());
    if (list == nullptr) return;
    list->SetContentBounds(0, 0, 0, 0);
    // Set before the units are made, since both Add methods put them in through this pointer. It
    // stays valid after the move below, which hands over ownership without moving the panel
    // itself.
    dragonList = list;
    // Both calls advance x by reference. A condition unit 200 wide puts the first dragon at 4 +
    // 200 + 2 = 206; without a condition unit it stands at 4.
    int32_t x = kFirstUnitX;
    AddConditionUnit(x);
    AddDragonUnits(x);
    list->Load();
    AddChild(std::move(made));
    // The order matters: the background rises above the list just added, then the exit button
    // above the background. Lying over the units, the background must not take touches, or their
    // buttons could not be reached.
    BringChildToFront(kListBackground);
    BringChildToFront("btn_exit");
    if (UIElement* background = SceneManager::FindChildByName(this, kListBackground, true))
        background->SetTouchable(false);
}

void SceneTournamentList::AddConditionUnit(int32_t& x) {
    const TournamentRecord* record = OwnTournamentRecord();
    std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kListTemplate, kConditionUnit);
    // x is left as it was here, so the dragon units close up to the first place.
    if (unit == nullptr || record == nullptr) return;
    const UIElement* shown = unit.get();
    SetChildText(shown, "txt_currency_amount", "g" + std::to_string(record->tryGold));
    const char* raceKey =
        record->bestDragonRace == kWesternRace ? "SceneTournamentList.0002" : "SceneTournamentList.0003";
    SetChildText(shown, "txt_condition", ::GetText(raceKey) + "/" + BallName(record->bestDragonBallId));
    ShowTournamentImage(dragon_screens::ChildNamed(shown, "img_dragon_race"),
                        RaceImage(record->bestDragonRace));
    ShowTournamentImage(dragon_screens::ChildNamed(shown, "img_dragonball"),
                        BallImage(record->bestDragonBallId));
    unit->SetPosition(x, kUnitY);
    x += unit->GetSize().width + kUnitGap;
    dragonList->AddChild(std::move(unit), true);
}

void SceneTournamentList::AddDragonUnits(int32_t& x) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr) return;
    int32_t index = 0;
    for (const auto& entry : town->dragons) {
        const DragonData& dragon = *entry.second;
        std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kListTemplate, kDragonUnit);
        if (unit == nullptr) return;
        // The index makes each unit's name unique within the list, while the tag keeps the
        // template name they share.
        unit->SetName(kDragonUnit + std::string("_") + std::to_string(index++));
        unit->SetTag(kDragonUnit);
        const UIElement* shown = unit.get();
        // Both buttons are fetched under their template names before one of them is renamed below.
        UIElement* enter = dragon_screens::ChildNamed(shown, "btn_enter_tournament");
        UIElement* disabled = dragon_screens::ChildNamed(shown, "btn_disable_tournament");
        // A dragon at research cannot leave for the arena.
        const bool free = dragon.researchId == -1;
        // Dragon 12 gets "btn_enter_tournament_12" when free and "btn_disable_tournament_12" when
        // at research. The second name does not match the prefix MsgProc looks for, so tapping it
        // sends nothing.
        UIElement* named = free ? enter : disabled;
        if (named != nullptr)
            named->SetName((free ? kEnterPrefix : kDisabledPrefix) + std::to_string(dragon.number));
        ShowOrHideIfPresent(free ? disabled : enter, false);
        ShowTournamentImage(dragon_screens::ChildNamed(shown, "img_dragonball"), BallImage(dragon.ballId));
        UIElement* sprite = dragon_screens::ChildNamed(shown, "ani_dragon");
        // The shift is relative to the template place and is applied once, to a sprite of a newly
        // made unit, and only when the dragon could be shown.
        if (dragon_screens::ShowDragonSprite(sprite, dragon, dragon.costume, dragon.IsHatchling(),
                                             "stand_00"))
            dragon_screens::MoveBy(sprite, DragonShift(dragon), 0);
        SetChildText(shown, "txt_dragon_name", dragon.name);
        SetChildText(shown, "txt_dragon_level", LevelText(dragon.level));
        ShowOrHideIfPresent(dragon_screens::ChildNamed(shown, "ani_master_dragon"), dragon.isMaster);
        unit->SetPosition(x, kUnitY);
        x += unit->GetSize().width + kUnitGap;
        dragonList->AddChild(std::move(unit), true);
    }
}

int32_t SceneTournamentList::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    if (name == "btn_exit") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kName);
        return 1;
    }
    const std::string_view prefix = kEnterPrefix;
    int32_t dragonNo = 0;
    // "btn_enter_tournament_12" gives 12. The bare prefix fails the length test, and a rest that
    // is not all digits fails the parse, so neither reaches Enter.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        ParseDigitsOnly(name.substr(prefix.size()), dragonNo))
        Enter(dragonNo);
    return 1;
}

void SceneTournamentList::Enter(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || own->tournament == nullptr || own->GetDragonData(dragonNo) == nullptr) return;
    // Gold equal to the fee is enough: with a fee of 500, 500 gold goes on and 499 opens the box.
    // Nothing is deducted here.
    if (own->gold < own->tournament->tryGold) {
        // The first button names this scene and a command, which OnPopupResult receives; the
        // second names neither.
        SceneManager::Get().ShowBox(
            {.message = ::GetText("SceneTournamentList.0000"),
             .splitMessage = true,
             .buttons = {
                 {.text = ::GetText("SceneTournamentList.0001"), .target = kName, .command = "GotoGoldShop"},
                 {.text = ::GetText("SceneManager.0001")}}});
        return;
    }
    // "Loading" waits for the reply, so it opens only for an entry that went out.
    if (RequestTournamentStart(dragonNo) == 1) SceneManager::Get().OpenScene("Loading");
}

void SceneTournamentList::OnPopupResult(const std::string& command) {
    if (command == "GotoGoldShop") SceneShopCatalog::OpenAt("/gold/", kTournamentGoldShopTab);
}
