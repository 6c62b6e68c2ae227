#pragma once
// The town level-up popup ("LevelUp"): the new level with its cash and gold bonus, wings that open
// half a second after it appears and a shine that plays once. OK sends both bonuses flying to the
// town field and closes the popup on the first frame at least 401 ms later.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the level-up screen uses.
using LevelUpViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Menus, FieldLink::Hud, FieldLink::Balloons>;

class SceneLevelUp : public Scene {
public:
    static constexpr const char* kName = "LevelUp";
    static constexpr int64_t kWingDelayMs = 500;
    static constexpr int64_t kCloseDelayMs = 401;
    static constexpr const char* kWingOpen = "kingdom_levelup_wing01";
    static constexpr const char* kWingRepeat = "kingdom_levelup_wing_repeat";

    // The one instance: kept here until the scene manager takes it over at its start-up.
    static SceneLevelUp& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const LevelUpViews& field);

    SceneLevelUp();
    ~SceneLevelUp() override;

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // The level celebrated, set by the opener.
    int32_t level = 3;
    int64_t openTimeMs = 0;
    bool wingStarted = false;
    int64_t closeTimeMs = -1;

private:
    static inline HandedFieldViews<LevelUpViews> field_{"SceneLevelUp"};
    void Build();
    void QueueReward(int32_t index, const char* from, UIPoint lift) const;
};
