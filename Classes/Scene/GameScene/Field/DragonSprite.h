#pragma once
// One dragon standing on the town field.
#include <array>
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/SpritedObject.h"
#include "State/DragonRace.h"

class DragonData;

class DragonSprite : public SpritedObject {
public:
    // The costume part that is an eastern dragon's cloud.
    static constexpr size_t kCloudPart = 4;

    // An eastern dragon with a cloud costume part rides its cloud (its own sprite set).
    static bool RidesCloud(int32_t race, const std::array<int32_t, 12>& costume) {
        return race == kEasternRace && costume[kCloudPart] > 0;
    }

    DragonSprite(int32_t race, bool hatchling, bool cloud);
    ~DragonSprite() override;

    void DrawLayer(bool land) override;
    bool HitTestRect(UIPoint world, bool land) const override;
    UIPoint GetBalloonAnchor() const override;
    // A random voice of the dragon's sprite set, from the game state's dragon sound table.
    void PlayTouchSound() override;
    void OnFrame() override;
    void UpdateBalloons() override;

    // Binds the sprite to a dragon: parts, number, hatchling flag, then its status balloon.
    static void SetDragon(DragonSprite* sprite, const DragonData& dragon);
    // The balloon telling what the dragon waits for: "MatingLocked" in a friend's town during the
    // mating cool-down; in the own town "DragonGrow", "MatingReceipt" or "ResearchFinish". None
    // while the dragon's menu is open.
    void RefreshStatusBalloon(const DragonData& dragon);

    int32_t race = 0;  // 0 western, 1 eastern
    bool hatchling = false;
    bool cloud = false;
    // The status balloon shown ("" none).
    std::string balloonState;
    int32_t dragonNo = -1;

private:
    // Whether the town on show has this dragon and it is at research.
    bool IsAwayOnResearch() const;
    static std::string WantedBalloon(const DragonData& dragon);
    // Builds the balloon of the state; false when it may not be shown yet or was not built.
    bool PutUpBalloon(const std::string& state, const DragonData& dragon);
    void FillMatingReceipt(const UIElement& balloon, const DragonData& dragon) const;

    // The costume parts last put on the sprite: a record read every step re-dresses it only on change.
    std::array<int32_t, 12> appliedParts_{};
    bool partsApplied_ = false;
};
