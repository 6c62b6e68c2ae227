#pragma once
// The town field's side panels as the quest and help state changes: on the own town the quest
// strip and the quest information group, in a friend's town the help counter, the three help
// tokens and the host's help mark in the friend list.
#include <cstdint>

#include "Scene/GameScene/FieldCore/FieldHelpPanels.h"

class FieldFriendList;
class FieldQuestInfo;
class FieldQuestStrip;
class FieldSubPanelSlots;
class TownObject;

class FieldSidePanels final : public FieldHelpPanels {
public:
    FieldSidePanels(FieldSubPanelSlots& slots, FieldQuestStrip& questStrip, FieldQuestInfo& questInfo,
                    FieldFriendList& friendList)
        : slots_(slots), questStrip_(questStrip), questInfo_(questInfo), friendList_(friendList) {}

    // On the own town the quest panels follow the quest state; in a friend's town the three help
    // tokens and the friend's unit in the friend list follow the help counts.
    void RefreshHelpPanels() override;
    // How many helps the player can still give in the town on show: the smaller of the two
    // counts, none when the player has none left.
    static int32_t UsableHelps(int32_t playerPoints, int32_t hostCount);

private:
    void ShowHelpTokens(int32_t usable);
    // The host's unit in the friend list: a help mark while helps can be given there.
    void ShowHostHelpMark(const TownObject& own, const TownObject& host);

    FieldSubPanelSlots& slots_;
    FieldQuestStrip& questStrip_;
    FieldQuestInfo& questInfo_;
    FieldFriendList& friendList_;
};
