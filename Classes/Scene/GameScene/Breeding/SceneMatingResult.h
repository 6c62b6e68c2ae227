#pragma once
// "MatingResult": the hatchery, one page per own lair that holds an egg. A page shows the two
// parents, the egg with its hatch timer (or the hatchling once it is ready) and the hatchling's
// grade stars. From a page the player pages through the lairs, places a ready hatchling under a new
// name, drops the egg, hatches it at once for cash, expands the hatchery and shares the birth. The
// lair replies read and write the page list, the page on show, the lair total and the reload flag.
#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

struct LairData;

// The views of the field the mating result screen uses.
using MatingResultViews = FieldViews<FieldLink::Held, FieldLink::Balloons>;

class SceneMatingResult : public Scene {
public:
    static constexpr const char* kSceneName = "MatingResult";

    // The instance the scene manager opens (made on first use, handed over by Register).
    static SceneMatingResult& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const MatingResultViews& field);

    SceneMatingResult();
    ~SceneMatingResult() override;

    // Forgets the pages and the display state (a new account, a test); a shown screen is hidden.
    void Reset();

    void OnInit() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    // The answer to a popup command; true for the commands of this screen.
    bool AnswerPopup(const std::string& command);

    // Takes the pages from the own town's lair list and shows the page of the page index; the
    // screen stops waiting ("Loading" closes). A town without lairs closes the screen.
    void RefreshLairList();
    // A lair list that failed before any page was shown: the hatchery and its wait give way, as for
    // an empty list, since a hatchery with no page takes no click, its close button's included.
    void GiveUpFirstOpening();
    // The lair number of the page on show while the own town still holds that lair, else -1.
    int32_t GetCurrentLairNo() const;
    void ShowLairPage();
    void UpdateHatchState();

    // "TOTAL" of the last lair list read while the screen was shown.
    int32_t total = 0;
    // Lair numbers, one per page, in the order of the town's lair-number list.
    std::vector<int32_t> pageList;
    int32_t pageIndex = 0;
    // 1: the next opening shows the pages from the town state without asking for a lair list.
    bool reloadFlag = false;
    // Set by the opener: a lair list was queued, so the first opening waits for its reply.
    bool listAsked = false;
    // While set, the update step follows the hatch state of the page on show.
    bool updateFlag = false;
    bool pageShown = false;
    int32_t hatchNowPrice = 0;
    // What the open question was asked about: the lair of the page then, and the expansion step.
    // An answer for another page, a later step or a closed screen does nothing.
    int32_t askedLairNo = -1;
    int32_t askedExpandStep = -1;

private:
    static inline HandedFieldViews<MatingResultViews> field_{"SceneMatingResult"};
    struct SavedSpot {
        int32_t x = 0;
        int32_t y = 0;
    };

    void BuildUI();
    void ShowExpansionButton();
    void ShowFirstVisitHint();
    void ShowOwnParent(int32_t lairNo);
    void ShowPartnerParent(int32_t lairNo);
    void ShowEgg(const LairData& lair);
    const LairData* LairOnShow() const;
    void Page(int32_t step);
    void AskToPlace();
    void AskToUnlock();
    void AskToExpand();
    void AskTwoButtons(const std::string& message, int confirm, const char* command);
    // Whether an answer about the lair is the one the open question asked (and uses it up).
    bool AnswersTheQuestion(int32_t lairNo);
    void SendUnlock();
    void SendDrop();
    void SendExpansion();

    SavedSpot ownSpot;
    SavedSpot partnerSpot;
    int32_t eggY = 0;
};
