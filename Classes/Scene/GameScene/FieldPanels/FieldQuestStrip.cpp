/*
 * Fills the left column of the HUD with one unit per open quest and switches the units between lit
 * and grey as the selection changes. A build takes the ids in display order, turns each into a
 * unit from the template group and stacks the units downwards in a scroll panel. Each unit is
 * named after its quest id, and the greying pass finds it again by that name, so the two must
 * agree. Open quests come from the game state, while the "n", "p" and "c" marks that drive order
 * and balloons come from the user settings. The column owns the panel and panel_ only points at
 * it.
 */
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Graphics/TextureManager.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace {

// The strip and its units are elements of the field's own template group.
constexpr const char* kFieldGroup = "MainField";
constexpr const char* kStripName = "QuestScrollPanel_MainField";
constexpr const char* kUnitName = "QuestUnitPanel_MainField";
constexpr const char* kEventImage = "2_quest\\event.png";
constexpr const char* kEventImageDim = "2_quest\\event_02.png";
constexpr int32_t kEventImageSide = 34;
constexpr int32_t kUnitWidth = 114;
constexpr int32_t kStripContentRight = 120;

const QuestMasterRecord* QuestRow(int32_t questId) { return FindMasterRow(&DataManager::quests, questId); }

// A missing child and a child of another type both end at the cast, since a dynamic_cast of null
// is null. The image is set even when show is false, so a later pass only has to switch the render
// flag.
void ShowPicture(UIElement& unit, std::string_view name, const std::string& image, bool show) {
    auto* picture = dynamic_cast<UIPanelImage*>(unit.GetChild(name));
    if (picture == nullptr) return;
    picture->SetImageName(image);
    picture->SetRender(show);
}

void PlayBalloonAnimation(UIElement& unit, std::string_view balloon, std::string_view animation) {
    UIElement* child = unit.GetChild(balloon);
    if (child != nullptr && AnimationLibrary::Get().HasAnimation(animation))
        AnimationLibrary::ApplyNamedAnimation(child, animation);
}

// Both portraits of the quest's NPC are at hand before the unit shows them.
void LoadPortraits(const QuestNpcMasterRecord& npc) {
    // Both textures must be present to skip the loading; when either lookup gives null, both are
    // requested again.
    if (TextureManager::GetTexture(npc.icon) != nullptr &&
        TextureManager::GetTexture(npc.disable_icon) != nullptr)
        return;
    TextureManager::GetSpriteTexture(npc.icon);
    TextureManager::GetSpriteTexture(npc.disable_icon);
}

void ReportQuestMark(int32_t questId, const std::string& mark) {
    // Only the two ends of a quest are reported; a "p" mark or an empty one sends nothing.
    if (mark != "n" && mark != "c") return;
    // Begin and completion use the same text, so both events carry the same mission name: quest 12
    // is "任务：12" in each.
    const std::string mission = FormatText("任务：%d", questId);
    if (mark == "n") {
        TrackMissionBegin(mission);
    } else {
        TrackMissionCompleted(mission);
    }
}

// Expects a fresh unit from the template, because it adds an event picture of its own. Everything
// starts in the lit state; MarkSelectedQuestUnit does the greying afterwards.
void FillQuestUnit(UIPanel& unit, int32_t questId, const QuestNpcMasterRecord& npc) {
    LoadPortraits(npc);
    ShowPicture(unit, "npc_icon", npc.icon, true);
    ShowPicture(unit, "npc_icon_disable", npc.disable_icon, false);
    const TutorialManager& guide = TutorialManager::Get();
    ShowChildIfPresent(&unit, "image_tutorial", guide.HasScript(questId) && !guide.IsIconDisabled(questId));

    // The template unit gets its event picture here. It has to be added before SetQuestEventImage
    // runs, which looks it up among the unit's children and hides it for quests of another type.
    auto eventImage = std::make_unique<UIPanelImage>("image_event");
    eventImage->SetTag("image_event");
    eventImage->SetImageName(kEventImage);
    eventImage->SetPosition(0, 0);
    eventImage->SetSize(kEventImageSide, kEventImageSide);
    unit.AddChild(std::move(eventImage));
    FieldQuestStrip::SetQuestEventImage(&unit, questId, true);

    // All three balloons get their animation whatever the mark is; the render flags set below
    // choose the one that is seen. A mark other than "n", "p" or "c" leaves all three hidden.
    PlayBalloonAnimation(unit, "new_icon", "BallonHoverRight");
    PlayBalloonAnimation(unit, "progress_icon", "BallonHoverRightDisappear");
    PlayBalloonAnimation(unit, "complete_icon", "BallonHoverRight");
    const std::string mark = GetUserSettingIndexed("quest", questId);
    ReportQuestMark(questId, mark);
    ShowChildIfPresent(&unit, "new_icon", mark == "n");
    ShowChildIfPresent(&unit, "progress_icon", mark == "p");
    ShowChildIfPresent(&unit, "complete_icon", mark == "c");
    if (mark == "n") vesk::SoundManager::Get().PlaySound("Sound_UI_020", false);
    ShowChildIfPresent(&unit, "bar_image", false);
    ShowChildIfPresent(&unit, "bar_text", false);

    unit.SetWidth(kUnitWidth);
    // MarkSelectedQuestUnit builds the same "Slot_Quest_" name from the quest id to find this
    // unit, so a change here must be made there too.
    unit.SetName("Slot_Quest_" + std::to_string(questId));
    unit.SetTag("Slot_Quest");
}

}  // namespace

std::vector<int32_t> FieldQuestStrip::QuestStripOrder() {
    // Highest id first, then a stable sort by order: equal orders keep descending ids.
    std::vector<std::pair<int32_t, int32_t>> byOrder;  // (quest_order, id)
    const auto& open = GameStateManager::Get().questProgress;
    // Walking the progress entries backwards is what gives the descending ids that the stable sort
    // then preserves among equal orders.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (const QuestMasterRecord* row = QuestRow(it->first))
            byOrder.emplace_back(row->quest_order, it->first);
    }
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // marks runs parallel to byOrder: marks[i] belongs to byOrder[i], so neither may be reordered
    // or filtered alone after this point.
    std::vector<std::string> marks;
    for (const auto& entry : byOrder) marks.push_back(GetUserSettingIndexed("quest", entry.second));
    const auto inGroup = [](const std::string& mark, int32_t group) {
        if (group == 0) return mark == "c";
        if (group == 1) return mark == "n";
        return mark != "c" && mark != "n";
    };
    std::vector<int32_t> order;
    // One pass per group keeps the sorted order inside each group. Say quests 3, 5 and 8 have
    // orders 2, 1 and 2: the sort gives 5, 8, 3. With marks "p" for 3, "n" for 5 and "c" for 8,
    // the passes add 8, then 5, then 3.
    for (int32_t group = 0; group < 3; ++group) {
        for (size_t i = 0; i < byOrder.size(); ++i) {
            if (inGroup(marks[i], group)) order.push_back(byOrder[i].second);
        }
    }
    return order;
}

void FieldQuestStrip::BuildQuestScrollPanel() {
    // Leaving here keeps the panel and the list of shown ids as the last build on the own town
    // left them.
    if (GameStateManager::Get().visiting) return;
    UIPanel* column = slots_.GetSubPanel(EUGLeftSideMenu);
    if (column == nullptr) return;
    SceneManager& scenes = SceneManager::Get();
    // A strip left from a column the HUD has rebuilt since is gone with that column.
    if (column->GetChild(kStripName) != panel_) panel_ = nullptr;
    // The balloons, badges and event pictures of the units.
    TextureManager::GetSpriteTexture(kEventImage);
    if (panel_ == nullptr) {
        std::unique_ptr<UIElement> created = scenes.CreateUIElement(kFieldGroup, kStripName);
        auto* strip = dynamic_cast<UIScrollablePanel*>(created.get());
        // An element of the wrong type is destroyed with created, and panel_ stays null, so the
        // next build tries again.
        if (strip == nullptr) return;
        // The pointer is taken before ownership moves to the column; created is empty after the
        // AddChild.
        panel_ = strip;
        column->AddChild(std::move(created));
        // The friend list slides in above the quest strip.
        field_.BringChildToFront("EUGFriendList");
    } else {
        // A panel that is still in the column is emptied and reused, so it keeps its place among
        // the column's children.
        panel_->Unload();
        panel_->DeleteAllChildren();
    }
    // The cast is unchecked: a panel handed in through Keep must be a UIScrollablePanel, as the
    // one created above is.
    auto* strip = static_cast<UIScrollablePanel*>(panel_);
    // The bounds restart from nothing because the units added below let the content grow around
    // them; old bounds would keep the length of the previous strip.
    strip->SetContentBounds(0, 0, 0, 0);
    strip->SetClipping(true);
    strip->SetClipFullWidth(true);

    // This list also keeps quests whose unit is skipped below, so it can be longer than the number
    // of units in the strip.
    questIdsShown_ = QuestStripOrder();
    int32_t units = 0;
    for (int32_t questId : questIdsShown_) {
        // Needs no null check, since QuestStripOrder leaves out ids without a master row.
        const QuestMasterRecord* quest = QuestRow(questId);
        const QuestNpcMasterRecord* npc = FindMasterRow(&DataManager::questNpcs, quest->require_quest_npc_id);
        if (npc == nullptr) continue;
        std::unique_ptr<UIElement> unit = scenes.CreateUIElement(kFieldGroup, kUnitName);
        auto* panel = dynamic_cast<UIPanel*>(unit.get());
        if (panel == nullptr) continue;
        FillQuestUnit(*panel, questId, *npc);
        // The position counts the units added, not the ids visited, so a skipped quest leaves no
        // gap. With a unit height of 90 the units stand at 0, 90 and 180.
        unit->SetPosition(0, static_cast<int32_t>(static_cast<float>(units) * unit->GetHeight()));
        strip->AddChild(std::move(unit), true);
        ++units;
    }
    strip->Load();
    const UIRect bounds = strip->GetContentBounds();
    // The content's height follows the units, while its right edge is fixed at 120, a little past
    // the 114 of a unit. The last two arguments are edges, hence y plus height.
    strip->SetContentBounds(bounds.x, bounds.y, kStripContentRight, bounds.y + bounds.height);
}

// Accepts a null unit or one without the picture and does nothing then.
void FieldQuestStrip::SetQuestEventImage(UIElement* unit, int32_t questId, bool lit) {
    auto* picture = unit ? dynamic_cast<UIPanelImage*>(unit->GetChild("image_event")) : nullptr;
    if (picture == nullptr) return;
    const QuestMasterRecord* quest = QuestRow(questId);
    if (quest == nullptr || quest->quest_type != 1) {
        picture->SetRender(false);
        return;
    }
    // Only the image changes; the render flag is left alone, so lighting a unit does not bring
    // back a picture that was hidden.
    picture->SetImageName(lit ? kEventImage : kEventImageDim);
}

void FieldQuestStrip::MarkSelectedQuestUnit(int32_t selectedQuestId) {
    const UIPanel* column = slots_.GetSubPanel(EUGLeftSideMenu);
    if (panel_ == nullptr || column == nullptr || column->GetChild(panel_->GetName()) != panel_) return;
    for (const auto& [questId, counts] : GameStateManager::Get().questProgress) {
        UIElement* unit = panel_->GetChild("Slot_Quest_" + std::to_string(questId));
        if (unit == nullptr) continue;
        // With quest 7 selected among 5, 7 and 9, only 7 is lit; with -1 all three are. An id that
        // has no unit in the strip was already passed over above.
        const bool lit = selectedQuestId == -1 || questId == selectedQuestId;
        // The two portraits get opposite flags, so one replaces the other in the same spot of the
        // unit's life without touching images.
        ShowChildIfPresent(unit, "npc_icon", lit);
        ShowChildIfPresent(unit, "npc_icon_disable", !lit);
        SetQuestEventImage(unit, questId, lit);
    }
}

// The shared helper takes panel_ by reference and sets it to null, so the next build creates a new
// strip.
void FieldQuestStrip::Drop() { FieldStrip::Drop(slots_.GetSubPanel(EUGLeftSideMenu), panel_); }
