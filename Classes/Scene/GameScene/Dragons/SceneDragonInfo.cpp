/*
 * Shows one dragon and lets the player try the breath of the held balls before asking for a
 * change. BuildWidgets fills the fixed part once per opening and BuildBallList makes the row,
 * which is made again after a change. A selection is a position in the held ball list, with -1 for
 * the ball the dragon carries; clicks move it through ClickBall and SelectBall. Questions come
 * back as commands to HandlePopupCommand, which sends the request, and ApplyChangedBall carries
 * out the change the request named.
 */
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"

#include <algorithm>
#include <utility>

#include "App/LevelText.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/DragonRace.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

using dragon_screens::ChildNamed;

namespace {
constexpr const char* kInfoTemplate = "DragonInfo";
constexpr const char* kInfoCarriedBall = "BallUnit_DragonInfo";
constexpr const char* kInfoBallList = "ScrollPanel_DragonInfo";
constexpr const char* kInfoBallPrefix = "btn_dragon_ball_";
constexpr const char* kInfoBreathMotion = "combat_attack_breath_02";
// The tenth costume part carries the breath of the ball.
constexpr size_t kInfoBreathPartIndex = 9;

std::string InfoText(int index) { return ::GetText(TextKey("SceneDragonInfo", index)); }

// A ball without a master row gives breath part 0.
int32_t BreathOfBall(int32_t ballId) {
    const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, ballId);
    return row != nullptr ? row->breath_costume_index : 0;
}

// The ball id at a position of my town's held balls; -1 outside the list.
int32_t HeldBallAt(int32_t position) {
    const TownObject* own = dragon_screens::MyTown();
    if (own == nullptr || position < 0 || position >= static_cast<int32_t>(own->dragonBallIdList.size()))
        return -1;
    return own->dragonBallIdList[static_cast<size_t>(position)];
}

void SetInfoTextColour(UIElement* text, bool grey) {
    if (text == nullptr) return;
    if (grey) {
        text->SetColor(90, 90, 90, 255);
    } else {
        text->SetColor(255, 255, 255, 255);
    }
}

void ShowInfoGuide(int32_t phase) {
    TutorialManager::Get().SetPhase(phase, false);
    TutorialManager::Get().ShowTutorial(SceneDragonInfo::kSceneName);
}
}  // namespace

SceneDragonInfo::SceneDragonInfo() : Scene(kSceneName) {}

SceneDragonInfo* SceneDragonInfo::Find() { return SceneManager::Get().GetScene<SceneDragonInfo>(kSceneName); }

// Looked up by number at each call and not kept as a pointer, so a dragon that has left the town
// reads as null.
DragonData* SceneDragonInfo::Dragon() const {
    const TownObject* own = dragon_screens::MyTown();
    return own != nullptr ? own->GetDragonData(dragonNo) : nullptr;
}

void SceneDragonInfo::OnInit() {
    BuildWidgets();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
    ShowInfoGuide(1);
}

// A dragon that left the town while the screen was up (retired, or gone with a new login) has
// nothing left to show: the screen closes instead of reading it.
void SceneDragonInfo::OnUpdate() {
    if (IsShown() && Dragon() == nullptr) SceneManager::Get().CloseScene(kSceneName);
}

void SceneDragonInfo::BuildWidgets() {
    // The old row pointer is dropped first: with no dragon to show, this method returns before
    // BuildBallList and would otherwise leave it standing.
    ballListPanel_ = nullptr;
    SceneManager& manager = SceneManager::Get();
    manager.BuildUITemplate(kInfoTemplate, this);
    UIElement* carried = GetChild(kInfoCarriedBall);
    ShowOrHideIfPresent(ChildNamed(carried, "img_select"), true);
    ShowOrHideIfPresent(ChildNamed(carried, "img_num"), false);
    ShowOrHideIfPresent(ChildNamed(carried, "txt_num"), false);
    // The empty unit the layout builds is not used itself; BuildBallList makes its own copies for
    // the row.
    RemoveChild("EmptyUnit_DragonInfo");
    const DragonData* dragon = Dragon();
    if (dragon == nullptr) return;
    UIElement* background = GetChild("Background_DragonInfo");
    if (UIElement* name = ChildNamed(background, "dragon_name")) name->SetText(dragon->name);
    if (UIElement* level = ChildNamed(background, "dragon_level")) level->SetText(LevelText(dragon->level));
    if (auto* holder = dynamic_cast<UIPanel*>(GetChild("StarParent_DragonInfo"))) {
        std::unique_ptr<UIElement> stars = manager.CreateUIElement("UtilityUI3", "RankedStarsPanel");
        // The plain pointer is taken before the holder becomes the owner; the row itself does not
        // move, so the pointer can still be used to set the stars.
        auto* row = dynamic_cast<UIPanel*>(stars.get());
        holder->AddChild(std::move(stars));
        manager.SetRankStars(row, dragon->partsGrade, dragon->partsPrice);
    }
    UIElement* mascot = GetChild("SetMascotButton_DragonInfo");
    SetInfoTextColour(ChildNamed(mascot, "button_text"), dragon->isMaster);
    // The dragon that is already master keeps the button in sight, with grey text and no longer
    // working as a button.
    if (auto* button = dynamic_cast<UIPanel*>(mascot); button && dragon->isMaster) button->SetButton(false);
    BuildBallList();
    // Nudged once per opening from the layout's spot: a rebuilt ball row must not move it again.
    UIElement* picture = ChildNamed(background, "unit_dragon");
    if (dragon->IsHatchling()) {
        dragon_screens::MoveBy(picture, 20, 10);
    } else if (dragon->race == kEasternRace) {
        dragon_screens::MoveBy(picture, -50, 10);
    }
}

// Makes the whole row anew, puts the selection back on the carried ball and draws the dragon with
// that ball's breath. Without a panel or a town it ends early with no row, and ballListPanel_
// stays null, which SetSelectMark allows for.
void SceneDragonInfo::BuildBallList() {
    RemoveChild(kInfoBallList);
    ballListPanel_ = nullptr;
    SceneManager& manager = SceneManager::Get();
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kInfoTemplate, kInfoBallList);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    const TownObject* own = dragon_screens::MyTown();
    if (panel == nullptr || own == nullptr) return;
    const int32_t kinds = std::min(static_cast<int32_t>(own->dragonBallIdList.size()), kMaxBallKinds);
    // The row is filled up with empty units to at least 11: 3 kinds give 3 balls and 8 empty
    // units, 14 kinds give 14 balls and no empty one.
    const int32_t units = BallUnitCount(kinds);
    float x = 0.0f;
    for (int32_t i = 0; i < units; ++i) {
        std::unique_ptr<UIElement> unit =
            manager.CreateUIElement(kInfoTemplate, i < kinds ? kInfoCarriedBall : "EmptyUnit_DragonInfo");
        if (!unit) continue;
        if (i < kinds) {
            // The name carries the position in the held list, not the ball's id; ClickBall reads
            // it back from there.
            const std::string name = kInfoBallPrefix + std::to_string(i);
            unit->SetName(name);
            unit->SetTag(name);
            const int32_t ballId = own->dragonBallIdList[static_cast<size_t>(i)];
            dragon_screens::ShowBallImage(ChildNamed(unit.get(), "img_ball"), ballId);
            const auto held = own->dragonBalls.find(ballId);
            // A ball that is listed but has no record counts as 0. The number is shown from 2
            // upwards, so a single ball stands without one.
            const int32_t count = held != own->dragonBalls.end() && held->second ? held->second->count : 0;
            const bool several = count >= 2;
            ShowOrHideIfPresent(ChildNamed(unit.get(), "img_num"), several);
            ShowOrHideIfPresent(ChildNamed(unit.get(), "txt_num"), several);
            if (UIElement* number = ChildNamed(unit.get(), "txt_num"); several && number)
                number->SetText(std::to_string(count));
            ShowOrHideIfPresent(ChildNamed(unit.get(), "img_select"), false);
        }
        unit->SetPosition(static_cast<int32_t>(x), kBallRowY);
        // The running position is cut to a whole number after each unit, so the units stand on
        // whole pixels: with a width of 80.5 they start at 0, 80 and 160.
        x = static_cast<float>(static_cast<int32_t>(x + unit->GetWidth()));
        panel->AddChild(std::move(unit));
    }
    const UIRect bounds = panel->GetContentBounds();
    // The content is made as wide as the units placed, x being where the last one ends; its top
    // and height are kept.
    panel->SetContentBounds(0, bounds.y, static_cast<int32_t>(x), bounds.y + bounds.height);
    ballListPanel_ = panel;
    AddChild(std::move(made));
    selectedBall_ = -1;
    const DragonData* dragon = Dragon();
    if (dragon == nullptr) return;
    currentBreathPart_ = BreathOfBall(dragon->ballId);
    // Written into the dragon's own costume, so that screens drawing it from there, such as the
    // dragon list, show the carried ball's breath. A preview never gets this far: ShowDragon
    // changes a copy.
    Dragon()->costume[kInfoBreathPartIndex] = currentBreathPart_;
    ShowDragon(*dragon, currentBreathPart_);
    UIElement* carried = GetChild(kInfoCarriedBall);
    dragon_screens::ShowBallImage(ChildNamed(carried, "img_ball"), dragon->ballId);
    ShowOrHideIfPresent(ChildNamed(carried, "img_select"), true);
}

// The breath is put into a copy of the costume, so trying out a ball leaves the dragon's data as
// it was.
void SceneDragonInfo::ShowDragon(const DragonData& dragon, int32_t breathPart) {
    UIElement* picture = ChildNamed(GetChild("Background_DragonInfo"), "unit_dragon");
    CostumeParts parts = dragon.costume;
    parts[kInfoBreathPartIndex] = breathPart;
    dragon_screens::ShowDragonSprite(picture, dragon, parts, dragon.IsHatchling(), kInfoBreathMotion);
}

// A negative selection means the carried ball, which stands outside the row; from 0 on it is a
// unit of the row, found by its name.
void SceneDragonInfo::SetSelectMark(int32_t selection, bool show) {
    UIElement* unit =
        selection < 0
            ? GetChild(kInfoCarriedBall)
            : (ballListPanel_ ? ballListPanel_->GetChild(kInfoBallPrefix + std::to_string(selection))
                              : nullptr);
    ShowOrHideIfPresent(ChildNamed(unit, "img_select"), show);
}

// Moves the mark and the previewed breath to another ball. The old mark has to be taken off while
// selectedBall_ still holds the old position, so the field is written last. Selecting the same
// ball again changes nothing.
void SceneDragonInfo::SelectBall(int32_t selection) {
    const DragonData* dragon = Dragon();
    if (dragon != nullptr && selection != selectedBall_) {
        SetSelectMark(selectedBall_, false);
        SetSelectMark(selection, true);
        // Going back to the carried ball uses the breath kept by BuildBallList; a held ball's
        // breath is looked up from its id.
        const int32_t breath = selection < 0 ? currentBreathPart_ : BreathOfBall(HeldBallAt(selection));
        // Grey while the carried ball is selected, since the button then has nothing to change.
        SetInfoTextColour(ChildNamed(GetChild("btn_change_ball"), "txt_change_ball_0"), selection < 0);
        ShowDragon(*dragon, breath);
        selectedBall_ = selection;
    }
    LogPrintf("m_nSelectedItem -> %d\n", selection);
}

void SceneDragonInfo::ClickBall(const std::string& name) {
    int32_t selection = -1;
    if (name == kInfoCarriedBall) {
        ShowInfoGuide(1);
    } else {
        const std::string_view rest = std::string_view(name).substr(std::string_view(kInfoBallPrefix).size());
        // "btn_dragon_ball_3" gives position 3. A name without a number, or a position past the
        // end of the held list, is ignored.
        if (!ParseDecimal(rest, selection) || HeldBallAt(selection) < 0) return;
        if (selection == 0) ShowInfoGuide(2);
    }
    SelectBall(selection);
}

int32_t SceneDragonInfo::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    const DragonData* dragon = Dragon();
    if (name == "BackButton_DragonInfo") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        // The list's cards show the ball and the master mark, both of which can change on this
        // screen, so a list still up behind it is made anew.
        if (SceneDragonList* list = SceneDragonList::Find(); list && list->IsShown()) list->BuildTownList();
        ShowInfoGuide(1);
        manager.CloseScene(kSceneName);
    } else if (name == "SetMascotButton_DragonInfo") {
        if (dragon != nullptr && !dragon->isMaster) {
            manager.ShowBox(
                {.message = InfoText(0),
                 .splitMessage = true,
                 .buttons = {{.text = InfoText(1), .target = kSceneName, .command = "SetMasterDragon"},
                             {.text = ::GetText("SceneManager.0001")}}});
        }
    } else if (name == "RetireButton_DragonInfo") {
        const TownObject* own = dragon_screens::MyTown();
        // The field sale goes by the object that holds the dragon, so its number and not the
        // dragon's is handed to the popup. A dragon that no field object holds cannot be retired
        // from here.
        const FieldObjectData* holder = own ? own->GetFieldObjectOfDragon(dragonNo) : nullptr;
        if (holder == nullptr) return 1;
        if (SceneCustomPopup* popup = manager.GetSceneCustomPopup()) {
            // Kind and argument are written before the popup opens, because its question is filled
            // from them.
            popup->kind = "DragonRetire";
            popup->argument = std::to_string(holder->number);
        }
        manager.OpenScene(SceneCustomPopup::kName);
    } else if (name.starts_with(kInfoBallPrefix) || name == kInfoCarriedBall) {
        ClickBall(name);
    } else if (name == "btn_change_ball") {
        if (selectedBall_ >= 0) {
            manager.ShowBox(
                {.message = InfoText(2),
                 .splitMessage = true,
                 .buttons = {{.text = InfoText(3), .target = kSceneName, .command = "ChangeDragonBall"},
                             {.text = ::GetText("SceneManager.0001")}}});
        }
    }
    return 1;
}

int32_t SceneDragonInfo::HandlePopupCommand(const std::string& command) {
    if (command == "SetMasterDragon") {
        if (RequestDragonMaster(dragonNo) != 0) SceneManager::Get().OpenScene("Loading");
        return 1;
    }
    if (command == "ChangeDragonBall") {
        // The position is turned into an id only when the player confirms; if the held list has
        // become shorter meanwhile, this gives -1 and nothing is sent.
        const int32_t ballId = HeldBallAt(selectedBall_);
        if (ballId >= 0 && RequestDragonChangeBall(dragonNo, ballId) != 0) {
            // Kept only when the request was queued, so that ApplyChangedBall has no change to
            // carry out for one that was refused.
            requestedDragonNo = dragonNo;
            requestedBallId = ballId;
            SceneManager::Get().OpenScene("Loading");
        }
        LogPrintf("btn_change_ball\n");
        return 1;
    }
    return 0;
}

void SceneDragonInfo::ApplyChangedBall() {
    // The ball and dragon the request named: the selection may have moved since it went out.
    const int32_t ballId = std::exchange(requestedBallId, -1);
    // Both numbers are cleared as they are read, so a second call without a new request finds -1
    // and changes nothing.
    const int32_t changed = std::exchange(requestedDragonNo, -1);
    TownObject* own = dragon_screens::MyTown();
    DragonData* dragon = own ? own->GetDragonData(changed) : nullptr;
    if (ballId < 0 || dragon == nullptr) return;
    own->UseDragonBallData(ballId);
    dragon->SetBallId(ballId);
    vesk::SoundManager::Get().PlaySound("Sound_UI_031", false);
    // Has to come after both changes: the row reads the held balls, and the picture and breath
    // come from the dragon's new ball.
    if (IsShown()) BuildBallList();
}
