#pragma once
// The own town's quest strip as the quest feature's screens and replies change it. The quest strip
// implements it; the feature is handed it at registration.
class QuestStripView {
public:
    // The strip rebuilt whole from the open quests and their marks.
    virtual void BuildQuestScrollPanel() = 0;

protected:
    // Not owned through this view.
    ~QuestStripView() = default;
};
