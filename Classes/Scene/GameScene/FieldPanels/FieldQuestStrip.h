#pragma once
// The quest strip of the own town: one unit per open quest, in the order the player should look
// at them (ready to complete, then new, then the rest), each with its NPC's portrait and the
// balloon of its quest mark. The strip panel is made by the HUD's build or the first build of the
// strip and kept.
#include <cstdint>
#include <vector>

#include "Scene/GameScene/FieldCore/QuestStripView.h"

class FieldSubPanelSlots;
class UIElement;
class UIPanel;

class FieldQuestStrip final : public QuestStripView {
public:
    // The strip sits in the HUD's left column; the friend list, a child of the field, slides in above it.
    FieldQuestStrip(UIPanel& field, FieldSubPanelSlots& slots) : field_(field), slots_(slots) {}

    // The strip rebuilt whole from the open quests and their marks. Nothing while a friend's town
    // is on show.
    void BuildQuestScrollPanel() override;
    // The event picture of a strip unit: only event quests show it, lit when the flag is set.
    static void SetQuestEventImage(UIElement* unit, int32_t questId, bool lit);
    // Greys the units of the quests other than the selected one; every unit is lit when none is
    // selected (-1).
    void MarkSelectedQuestUnit(int32_t selectedQuestId);
    // The strip's order: quests marked "c", then "n", then the rest; within each group by
    // "quest_order", equal orders by descending quest id. Quests without a master row are left out.
    static std::vector<int32_t> QuestStripOrder();

    // The empty strip the HUD's build made; the strip's own builds fill it.
    void Keep(UIPanel* strip) { panel_ = strip; }
    UIPanel* Panel() const { return panel_; }
    // The strip leaves its column with the field's widgets.
    void Drop();
    // The quests of the last build, in the strip's order.
    const std::vector<int32_t>& QuestIdsShown() const { return questIdsShown_; }

private:
    UIPanel& field_;
    FieldSubPanelSlots& slots_;
    UIPanel* panel_ = nullptr;
    std::vector<int32_t> questIdsShown_;
};
