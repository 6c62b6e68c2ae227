#pragma once
// "MatingRequest": pairs one of the player's own dragons with a partner dragon of the town on show.
// The opener names the partner with SetTargetDragonNo and then opens the screen by name; the own
// dragon is chosen on the screen by paging through every dragon of the player's town. The screen
// shows both dragons, the own dragon's mating buffs, the cool-downs, the cost of a mating and the
// cash price of ending the cool-downs, and sends mating/request, mating/unlock and lair/upgrade.
// Its popups answer here whether it is shown or not ("LairExpand" also serves other screens).
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

class DragonData;
class TownObject;

class SceneMatingRequest : public Scene {
public:
    static constexpr const char* kSceneName = "MatingRequest";
    static constexpr int kBuffUnits = 4;

    // The instance the scene manager opens (made on first use, handed over by Register).
    static SceneMatingRequest& Get();
    static void Register();

    SceneMatingRequest();
    ~SceneMatingRequest() override;

    void SetTargetDragonNo(int32_t dragonNo) { targetDragonNo = dragonNo; }

    void OnInit() override;
    void OnUpdate() override;
    void OnTouchMove(int32_t, UIPoint, int32_t) override {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    // The answer to a popup command; true for the six commands of this screen.
    bool AnswerPopup(const std::string& command);

    void RefreshMyDragonPanel();
    void RefreshMatingState();
    void RefreshMatingCost();

    // The own dragon on show (my town, the number at the page index); null when there is none.
    DragonData* ShownOwnDragon() const;
    // The partner in the town on show; null when it is not there.
    DragonData* Partner() const;
    // Whether the town on show is the player's own (the partner is one of its dragons).
    bool OwnTownOnShow() const;
    // Whether the parts-grade button is due for the dragons on show (no cool-down assumed).
    bool PartsGradeDue() const;
    // Why the pair on show cannot mate now whatever is paid (a dragon paired with itself, or one
    // away at research or in the tournament); "" when no such thing keeps them apart.
    std::string PairBarText() const;

    std::vector<int32_t> myDragonNos;
    int32_t myDragonIndex = 0;
    int32_t matingGold = 0;
    // The energy shown and checked before the request, as the server charges it.
    int32_t matingEnergy = 1;
    int32_t unlockPrice = 0;
    int32_t targetDragonNo = -1;
    int32_t sentDragonNo = -1;
    int32_t dragonSpriteX = 0;
    int32_t dragonSpriteY = 0;
    int32_t buffUnitX = -1;
    std::string pendingCostumes;
    int32_t targetPartsGrade = 2;

private:
    bool tipShowsBar_ = false;  // the hint's tip names why the pair cannot mate

    void BuildUI();
    void RefreshFriendDragonPanel();
    void ShowMatingBuffs(const DragonData& dragon);
    // Sets the parts-grade hint; true when the extended availability marks are the active pair.
    bool ShowPartsGradeHint(const DragonData& own, const DragonData& partner);
    // Adds the price of the dragon's cool-down to unlockPrice and shows its timer; false when it
    // does not cool down.
    bool ShowCooldown(const char* panel, int64_t endMs, int64_t nowMs);
    void ShowCostWidgets(bool visible);
    // The pair cannot mate now: the reason takes the hint's place, and nothing is offered.
    void ShowPairBarred(const std::string& reason, bool extended);
    // Nothing of the screen can be shown without an own dragon: it goes.
    bool CloseWithoutOwnDragon();
    void Page(int32_t step);
    void AskForMating(bool partsGrade);
    // The first failing check before a mating shows its popup; true when every check passed.
    bool MatingChecksPass();
    bool HatcheryFull() const;
    void AskForUnlock();
    void SendUnlock();
    void SendPartsGradeMating();
    void ExpandHatchery();
    void AskTwoButtons(int message, int confirm, const char* command, const std::string& text = {});
    void ShowOneButton(int message);
    int32_t PartsGradeSupportCash() const;
};
