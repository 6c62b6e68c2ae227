#pragma once
// The parts-transfer laboratory ("PartsTransfer"): the player walks two cursors over the own
// town's dragons to pick a base dragon that receives a costume part and a resource dragon that
// gives it (and is consumed), chooses one of nine parts and sees the chance and the four costs.
// The confirmation screen plays the transfer and hands its commands back here; the replies of
// spread/spread and spread/retry report their outcome here too. The scene lives for the whole
// run, so the cursors and the choice survive closing.
#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "State/DragonData.h"
#include "UI/KeptScene.h"
#include "UI/Scene.h"

// The views of the field the parts transfer uses.
using PartsTransferViews = FieldViews<FieldLink::Town, FieldLink::Events, FieldLink::DragonSprites>;

class ScenePartsTransfer : public Scene {
public:
    static constexpr const char* kName = "PartsTransfer";

    ScenePartsTransfer();
    ~ScenePartsTransfer() override;
    static ScenePartsTransfer& Get() { return KeptScene<ScenePartsTransfer>::Get(); }
    // Files the laboratory, its confirmation screen and the result popup kind.
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const PartsTransferViews& field);

    // Back to the state of a program start (tests, and a second start-up).
    void Reset();

    // The own town's dragon numbers, highest first; records missing from the table are skipped.
    void RebuildDragonList();
    // A reply removed a dragon from the own town: only once the lab has been opened, the list is
    // rebuilt and the base-dragon cursor steps back by one (below 1 it wraps to the last index).
    void OnTownDragonRemoved();
    // A reply added a dragon to the own town: only once the lab has been opened, the list is
    // rebuilt and the base-dragon cursor steps on by one, wrapping to the first.
    void OnTownDragonAdded();

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;

    void RefreshBaseDragonPanel(bool clearPart);
    void RefreshResourceDragonPanel(bool clearPart);
    void RefreshTimeInfoPanels();
    // Redraws the chance and the four costs; with `withSelection` also the part buttons and hint.
    void RefreshCosts(bool withSelection);
    void RefreshPartSelection();
    void ShowForbiddenPartReason(int part);
    // The chosen part may move now: a part in range, a resource dragon in town, the part rule
    // holds and the resource's value of the part has a price band.
    bool CanTransferSelectedPart() const;
    // Both dragons in town, different, neither away at research nor entered in the tournament.
    bool IsValidPair() const;

    // The stock check before a first try: a shop offer for the first shortage, else the final ask.
    void CheckAndTry();
    // Reply of spread/spread: the resource dragon has left the town whatever the outcome.
    void OnTransferResult(bool success);
    // Reply of spread/retry.
    void OnRetryResult(bool success);
    void ShowSpreadCompletePopup(bool success);
    // The base dragon on the field is dressed in its new parts.
    void RefreshBaseDragonFieldSprite();
    // Both transfer screens close; replies use it for failures.
    void CloseAll();

    // The custom popup of that kind and argument.
    static void OpenLabPopup(const std::string& kind, const std::string& argument);
    // The retry's "m": the consumed dragon's first ten part values joined by ",".
    static std::string RetryPartList(const DragonData& dragon);
    // The countdown of a dragon that is away: "h:mm:ss", or the ended text below one second.
    static std::string CountdownText(int64_t seconds, const std::string& endedText);

    // The field-object number of the lab the screen was opened from; -1 before any opening.
    int32_t labObjectNo = -1;
    int32_t baseDragonNo = -1;
    int32_t resourceDragonNo = -1;
    int32_t partNo = -1;  // 0..8, -1 none
    int32_t baseCursor = 0;
    int32_t resourceCursor = 0;
    std::vector<int32_t> dragonNos;
    UIPoint baseSpritePos;
    UIPoint resourceSpritePos;
    // The resource dragon as it was when the player confirmed; the first reply removes the dragon
    // itself, and the retry still names its parts and prices by this copy.
    DragonData resourceDragon;
    // Set: the lab starts from a fresh choice when it opens; cleared, it keeps the dragons and
    // part chosen before (a retry after buying rubies).
    bool freshOpen = true;
    bool openedBefore = false;

private:
    static inline HandedFieldViews<PartsTransferViews> field_{"ScenePartsTransfer"};
    void BuildUI();
    void RefreshDragonPanel(bool base, bool clearPart);
    void RefreshTimeInfo(UIElement* panel, const DragonData* dragon);
    void ConfirmTransfer();
    void SendFirstTry();
    void SendRetry(int32_t price);
    void ConfirmRetry(int32_t price);
    void CancelRetry();
    void ShowMessage(const std::string& text);
    static int32_t StepCursor(int32_t cursor, int32_t delta, int32_t length);
};
