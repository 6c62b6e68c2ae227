#pragma once
// The town field's quest and help panels as another feature's reply changes the quest or help
// state. The field's side panels implement it; each feature is handed it at registration.
class FieldHelpPanels {
public:
    // On the own town the quest panels follow the quest state; in a friend's town the three help
    // tokens and the friend's unit in the friend list follow the help counts.
    virtual void RefreshHelpPanels() = 0;

protected:
    // Not owned through this view.
    ~FieldHelpPanels() = default;
};
