#pragma once
// What the town field's HUD asks of the scene that owns it: the scene's own panel its groups are
// children of, whether a friend's town is on show, the side panels its groups are built for, and
// the energy step that keeps only the energy tooltip that fits, and the field's menus closed as a
// sub-panel opens over them. The field scene implements it, so the HUD needs not the scene's header.
// The HUD is made before any of the field's stages, so whatever of theirs it reaches, it reaches
// through this host when a player acts, never while it is made.
class EnemyListPanel;
class FieldFriendList;
class FieldMarks;
class FieldQuestInfo;
class FieldQuestStrip;
class FieldVisitorList;
class MedalPanel;
class ResearchListPanel;
class UIPanel;

class FieldHudHost {
public:
    virtual UIPanel& HudParent() = 0;
    virtual bool IsFriendFieldMode() const = 0;
    virtual FieldMarks& Marks() = 0;
    virtual MedalPanel& Medal() = 0;
    virtual ResearchListPanel& ResearchList() = 0;
    virtual EnemyListPanel& EnemyList() = 0;
    virtual FieldQuestStrip& QuestStrip() = 0;
    virtual FieldQuestInfo& QuestInfo() = 0;
    virtual FieldFriendList& FriendList() = 0;
    virtual FieldVisitorList& VisitorList() = 0;
    virtual void UpdateEnergyReadout() = 0;
    // Every menu hung on the field closes: the selected object's, the dragon's and the locked land's
    // unlock balloon.
    virtual void CloseObjectMenus() = 0;

protected:
    // Not owned through this view.
    ~FieldHudHost() = default;
};
