#pragma once
// The transfer confirmation ("PartsTransferConfirm"): both dragons, the part and the chance. The
// player proceeds to the laboratory's stock check; once the laboratory confirms, a four-step
// effect plays (0 rest, 1 the resource dragon dissolves, 2 both panels slide together for 800 ms,
// 3 arrival) and its end hands the request command back to the laboratory. After a failed first
// try the laboratory turns the same screen into a paid retry offer. Every popup of this screen
// answers to the laboratory.
#include <cstdint>
#include <string>

#include "State/DragonData.h"
#include "UI/KeptScene.h"
#include "UI/Scene.h"

class ScenePartsTransferConfirm : public Scene {
public:
    static constexpr const char* kName = "PartsTransferConfirm";
    static constexpr int32_t kEffectDurationMs = 800;

    ScenePartsTransferConfirm();
    ~ScenePartsTransferConfirm() override;
    static ScenePartsTransferConfirm& Get() { return KeptScene<ScenePartsTransferConfirm>::Get(); }

    void OnInit() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // Records the step and arranges the widgets for it; step 3 hands the request to the laboratory.
    void SetEffectStep(int32_t step);
    // A failed first try: the screen becomes the retry offer with that price and added chance.
    void OfferRetry(int32_t retryCash, int32_t retryRate);
    // The retry's price with the ruby buff, never below 1.
    int32_t RetryPrice() const;
    // The chance shown: the first try's, plus the buffed retry rate on the offer, within 0..100.
    int32_t ShownSuccess() const;

    // Written by the laboratory before it opens the screen.
    int32_t baseDragonNo = -1;
    int32_t resourceDragonNo = -1;
    DragonData resourceDragon;
    int32_t partNo = -1;
    int32_t successRate = 0;
    bool firstTry = true;

    int32_t retryCash = 0;
    int32_t retryRate = 0;
    int32_t effectStep = 0;
    int64_t effectStartMs = 0;
    int64_t effectEndMs = 0;
    int32_t effectDurationMs = kEffectDurationMs;
    UIPoint basePanelPos;
    UIPoint resourcePanelPos;

private:
    void BuildUI();
    void ShowDragon(const DragonData& dragon, bool base);
    void RefreshCenterPanels();
    void RefreshRetryPanel();
    void Proceed();
    void AskRetry();
    // Both panels and their circles at these x positions, each keeping its y.
    void PlacePanels(int32_t baseX, int32_t resourceX);
};
