#pragma once
// "MissionBattleSetItem": the start-item popup over the battle. It slides up and bounces, lets the
// player tick the start items they can afford, sends mission/start with the ticked ids, and once
// the script has arrived (and the game constant MISSION_T_VALUE has passed) flies the fight title
// in and out, closes itself and starts the fight.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Scene.h"

struct MissionBattleStartItemMasterRecord;
struct MissionBattleEnemyMasterRecord;
class TownObject;

class SceneMissionBattleSetItem : public Scene {
public:
    static constexpr const char* kSceneName = "MissionBattleSetItem";
    static constexpr const char* kItemPrefix = "btn_item_";
    static constexpr int64_t kPhaseMs[] = {200, 350, 0, 535, 330, 120};
    // The item that earns the result screen's bonus box.
    static constexpr const char* kBonusBoxItem = "1001";

    SceneMissionBattleSetItem();

    static void Register();
    // The registered popup; null before start-up.
    static SceneMissionBattleSetItem* Find();

    void OnInit() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    void SetPhase(int32_t phase);
    // The script has arrived: the fight title follows after MISSION_T_VALUE ms.
    void OnMissionStarted();
    void StartFightTitle();

    // The start item a button stands for: the whole number after "btn_item_"; -1 for any other name.
    static int32_t ItemIndexOf(std::string_view widgetName);
    // The price text of an item button, in the first currency the item costs: "g 300", "c 5",
    // "e 2", "m 3" (hearts), or nothing for an item without a price.
    static std::string PriceText(const MissionBattleStartItemMasterRecord& row);
    // The name an item button shows: its description up to the colon that starts the effect
    // ("奖励宝箱" of "奖励宝箱：胜利后多得一个宝箱"), the whole description when it has none.
    static std::string ItemTitle(const MissionBattleStartItemMasterRecord& row);
    // Whether the town can pay the item on top of the enemy's try cost in the item's first
    // currency: -1 when it can, else that currency (0 gold, 1 cash, 2 energy, 3 heart); 4 when the
    // item has no price at all and can never be ticked.
    static int32_t ShortageOf(const MissionBattleStartItemMasterRecord& item,
                              const MissionBattleEnemyMasterRecord& enemy, const TownObject& town);
    // The ids of the ticked items, in button order.
    std::vector<std::string> TickedItems() const;

    int32_t popupPhase = 0;
    int64_t popupPhaseStartMs = 0;
    int64_t popupPhaseDurationMs = 0;
    float bounceDistance = 0.0f;
    UIPoint popupHomePos;
    UIPoint popupStartPos;
    std::array<UIPoint, 2> titleHomePos{};
    std::array<UIPoint, 2> titleStartPos{};
    std::array<UIPoint, 2> titleRestPos{};
    std::array<float, 2> titleTravel{};
    std::array<float, 2> titleAccel{};
    int64_t replyMarkMs = -1;
    // Set once mission/start is queued: the popup sends it once per opening.
    bool startSent = false;

private:
    void BuildUI();
    void LayOutItemTiles(int32_t count);
    void ClickItem(const std::string& name);
    void ClickStart();
    void StepPopup(float t, float duration);
    void StepTitle(float t, float duration);
    UIElement* Popup() const;
    UIElement* ItemButton(int32_t index) const;
    UIElement* TitleImage(int32_t index) const;
    static int32_t SmallestItemId();
};
