#pragma once
// What the town field shows of the player's state over several of its parts, refreshed by another
// feature after a change: the HUD's resources with the mailbox's balloon, and the collection's new
// mark. The field implements it; each feature is handed it at registration. The readouts one part
// shows alone are that part's views (FieldHudReadouts, FieldHelpPanels, FieldObjectBalloons,
// FieldMedalReward).
class FieldReadouts {
public:
    // The HUD's level and resource readouts follow the own town, and the mailbox's balloon its mail.
    virtual void RefreshResourcePanel() = 0;
    // The collection building's balloon and the stored count of completable collections.
    virtual void UpdateCollectionNewMark() = 0;

protected:
    // Not owned through this view.
    ~FieldReadouts() = default;
};
