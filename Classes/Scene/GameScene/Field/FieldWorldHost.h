#pragma once
// The town field as the objects standing on it read it: whether the scene manager holds it and
// whether it is on show, what is picked and in which mode, and which dragon the own town's
// tournament holds, and the HUD whose top bar their menus stay below. The field scene implements it;
// its object manager hands it to every object it takes in. Objects of a manager handed none stand
// on no field: nothing of theirs is picked and their balloons keep their own visibility.
#include <cstdint>

class FieldSelection;
class FieldSubPanelSlots;

class FieldWorldHost {
public:
    // Whether the scene manager holds this field (a field drawn on its own, as a benchmark draws it,
    // is not held: its objects' balloons then keep their own visibility and no menu is closed).
    virtual bool IsHeld() const = 0;
    // Whether the field is the scene on show.
    virtual bool IsShown() const = 0;
    // The picked object and dragon and the field's mode.
    virtual const FieldSelection& Selection() const = 0;
    // Whether the own town's tournament holds the dragon (never while a friend's town is shown).
    virtual bool IsDragonInTournament(int32_t dragonNo) const = 0;
    // The HUD whose top bar the objects' tap menus stay below; null for a field without one.
    virtual const FieldSubPanelSlots* MenuHud() const = 0;

protected:
    // Not owned through this view.
    ~FieldWorldHost() = default;
};
