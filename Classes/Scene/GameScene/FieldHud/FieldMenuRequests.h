#pragma once
// Requests of the building and dragon menus that spend or start something on the server: the
// building upgrade, the cash unlocks of a harvest, a transfer lab and a research, and the start of
// a research. The buttons and the popup answers call these and nothing else. None goes out twice
// for one object or dragon while the first is unanswered (a double tap would pay twice or let the
// second reply replace the wrong object); another object's request is queued behind it and leaves
// once the first is answered. A cash unlock never goes out for a timer that has ended, and a
// research start changes the town only once its request is queued.
#include <cstdint>

class FieldDragonBalloon;
class FieldSceneCalls;
class FieldHud;
class FieldObjectData;
class FieldSelection;

class FieldMenuRequests final {
public:
    // What the requests read and change: the field's selections (held by reference, read as a
    // request is made), the object whose upgrade is asked, the zoom on a dragon, the HUD, the scene
    // (the field's objects, the dragons' places) and the dragon's balloon menu, which a research
    // start closes.
    struct Targets {
        FieldSelection& selection;
        FieldHud& hud;
        FieldSceneCalls& scene;
        FieldDragonBalloon& dragonBalloon;
    };

    explicit FieldMenuRequests(const Targets& targets) : field_(targets) {}

    // The harvest and transfer unlocks are of the own building whose number their question names
    // (the tap on the balloon's button may already have closed the menu and its choice), the
    // research unlock of the selected dragon; SendLabUnlock ends the cool-down of the laboratory
    // given. Each answers non-zero when its request was queued.
    int32_t RequestUpgradeOfSelected();
    int32_t SendHarvestUnlock(int32_t objectNo);
    int32_t SendTransferUnlock(int32_t objectNo);
    int32_t SendLabUnlock(const FieldObjectData& lab);
    int32_t SendResearchUnlock();
    // Starts the research of the selected dragon at the building; the dragon leaves for the trail
    // only when the request was queued. Non-zero when queued.
    int32_t StartResearch(int32_t buildingNo, int32_t researchId);

    // What the player's town holds of a currency (gold, cash, current energy, hearts); -1 for
    // another currency or no town.
    static int64_t OwnAmountOf(int32_t currency);
    // The two-button popup sending the player to the currency's shop; the texts of gold start at
    // firstTextIndex, each further currency two indices on.
    static void ShowCurrencyShortPopup(int32_t currency, int32_t firstTextIndex);

private:
    // The record of the selected object; null when none is selected or it has no record.
    FieldObjectData* SelectedRecord() const;

    Targets field_;
};
