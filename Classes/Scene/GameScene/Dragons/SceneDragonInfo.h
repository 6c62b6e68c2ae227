#pragma once
// The dragon information screen ("DragonInfo"): one of the player's dragons with its name, level,
// rank stars and the ball it carries, breathing; the held dragon balls in a scrolling row. From it
// the dragon becomes the master dragon, is retired, or takes another ball, whose breath the dragon
// previews before the change is asked for. The dragon list writes the dragon number before opening.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class DragonData;
class UIScrollablePanel;

class SceneDragonInfo : public Scene {
public:
    static constexpr const char* kSceneName = "DragonInfo";
    static constexpr int32_t kMinBallUnits = 11;
    static constexpr int32_t kBallRowY = 20;
    // More ball kinds than this is a damaged list.
    static constexpr int32_t kMaxBallKinds = 500;

    SceneDragonInfo();

    static SceneDragonInfo* Find();

    void OnInit() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override { HandlePopupCommand(command); }
    int32_t HandlePopupCommand(const std::string& command);

    // dragon/change_ball succeeded: one ball of the kind the request named leaves the held balls and
    // becomes the dragon's.
    void ApplyChangedBall();

    void BuildWidgets();
    void BuildBallList();
    void SelectBall(int32_t selection);

    // The units the ball row holds for k kinds held.
    static int32_t BallUnitCount(int32_t kinds) { return kinds > kMinBallUnits ? kinds : kMinBallUnits; }

    UIScrollablePanel* BallListPanel() const { return ballListPanel_; }
    int32_t SelectedBall() const { return selectedBall_; }

    // Written by the dragon list before it opens the screen.
    int32_t dragonNo = -1;
    // The change asked for and not yet answered (-1: none).
    int32_t requestedDragonNo = -1;
    int32_t requestedBallId = -1;

private:
    DragonData* Dragon() const;
    void ShowDragon(const DragonData& dragon, int32_t breathPart);
    void SetSelectMark(int32_t selection, bool show);
    void ClickBall(const std::string& name);

    UIScrollablePanel* ballListPanel_ = nullptr;
    int32_t selectedBall_ = -1;
    int32_t currentBreathPart_ = 0;
};
