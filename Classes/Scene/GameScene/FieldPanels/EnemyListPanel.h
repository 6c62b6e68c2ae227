#pragma once
// The enemy list of the field's HUD: one unit per mission-battle enemy for the dragon about to
// fight, locked below the enemy's minimum level, else with its kind, level, every cost of a try,
// best medal and idle sprite. Each dragon's list opens where the player last left it scrolled.
#include <cstdint>
#include <map>
#include <string>

struct MissionBattleEnemyMasterRecord;
class FieldSubPanelSlots;
class Scene;
class UIScrollablePanel;

class EnemyListPanel final {
public:
    // The scene the strip is placed in; the HUD's slots, whose sub-panel it is placed in.
    EnemyListPanel(Scene& field, FieldSubPanelSlots& slots) : field_(field), slots_(slots) {}

    // Builds the enemy strip for the dragon in the player's battle slot into its sub-panel, scrolled
    // where the player left the selected dragon's strip.
    void Build(int32_t selectedDragonNo);
    // The empty strip the HUD's build made; the list's own builds replace it.
    void Keep(UIScrollablePanel* strip) { strip_ = strip; }
    UIScrollablePanel* Strip() const { return strip_; }
    // The strip leaves its sub-panel with the field's widgets.
    void Drop();
    // The player scrolled the selected dragon's strip (none selected, -1: nothing is noted).
    void NoteScroll(int32_t selectedDragonNo);
    const std::map<int32_t, int32_t>& Scrolls() const { return scrolls_; }
    // Back to the start (the field's reset).
    void ForgetScrolls() { scrolls_.clear(); }

    // Every currency a try at the enemy takes, each with its mark, as the server charges the row.
    static std::string TryCostText(const MissionBattleEnemyMasterRecord& enemy);
    // The medal picture of a medal count (1 bronze … 3 gold); empty for none.
    static std::string EnemyMedalImage(int32_t medals);

private:
    Scene& field_;
    FieldSubPanelSlots& slots_;
    UIScrollablePanel* strip_ = nullptr;
    std::map<int32_t, int32_t> scrolls_;  // dragon number → scroll offset
};
