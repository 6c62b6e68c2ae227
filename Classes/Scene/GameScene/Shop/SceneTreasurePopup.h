#pragma once
// The treasure box popup ("TreasurePopup"): shows the box, asks first when a key opens it, shakes
// the box for a while and on until the server has answered the opening, plays the opening once the
// reply filled the reward list, then hands over to "TreasureCompletePopup". It never sends a
// request itself: the inventory sends inven/use when asked at step 2, the shop has sent
// shop/buynuse before opening it. A refused or failed request closes it, so it never waits for ever.
#include <cstdint>
#include <string>

#include "UI/Scene.h"
#include "UI/UIGeometry.h"

class SceneTreasurePopup : public Scene {
public:
    static constexpr const char* kName = "TreasurePopup";
    enum Step : int32_t { kAsk = 0, kShake = 1, kRequest = 2, kOpen = 3 };
    static constexpr int64_t kShakeCycleMs = 800;
    static constexpr int64_t kKeyedShakeMs = 1500;
    static constexpr int64_t kKeylessShakeMs = 2000;

    static SceneTreasurePopup& Get();
    static void Register();

    SceneTreasurePopup();
    ~SceneTreasurePopup() override;

    // The usable items of the box and of its key (-1: a box that needs no key), and their names
    // from the usable-item table (empty for an id it lacks). The caller opens the scene after.
    void SetTreasureBox(int32_t boxItem, int32_t keyItem);
    // The reply has filled the reward list: the opening starts at once, whatever the step.
    void StartOpenAnimation();

    // The box's size e ms into a shake cycle (0 <= e < 800): wider and flatter, then narrower and
    // taller; the base size at the cycle's end.
    static UISize ShakenSize(UISize base, int64_t elapsedMs);

    void OnInit() override;
    void OnHide() override {}
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    int32_t CurrentStep() const { return step_; }
    const std::string& BoxName() const { return boxName_; }
    const std::string& KeyName() const { return keyName_; }

    int32_t boxItemId = -1;
    int32_t keyItemId = -1;

private:
    void SetStep(int32_t step);
    void HandOver(bool withoutKey);
    void Shake(int64_t now);
    // Whether the opening request has ended without the reply that starts the opening.
    bool RequestEndedUnanswered();

    float baseWidth_ = 0;
    float baseHeight_ = 0;
    float baseX_ = 0;
    float baseY_ = 0;
    int64_t stepDurationMs_ = kKeylessShakeMs;
    int64_t stepStartMs_ = 0;
    int64_t shakeCycleStartMs_ = 0;
    std::string boxName_;
    std::string keyName_;
    int32_t step_ = kAsk;
    bool requestSeen_ = false;
};
