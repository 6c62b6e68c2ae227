#pragma once
// The quest information group over the town field: the selected quest's texts, its one or two
// conditions with their counts, up to two rewards, and the way on (complete, close, or finish for
// cash with its price). The selected quest is kept here for the buttons and replies that act on it.
#include <cstdint>
#include <string>

#include "Scene/GameScene/FieldCore/QuestInfoView.h"
#include "UI/UIGeometry.h"

class FieldQuestStrip;
class FieldSubPanelSlots;
class UIPanel;
struct QuestMasterRecord;

class FieldQuestInfo final : public QuestInfoView {
public:
    // Puts the picture on a condition's card. The field hands it in: the picture of an object
    // condition is one of the field's objects, which the panels do not know.
    using PutConditionPicture = void (*)(UIPanel& panel, int32_t index, const QuestMasterRecord& quest);

    FieldQuestInfo(FieldSubPanelSlots& slots, FieldQuestStrip& strip, PutConditionPicture putPicture)
        : slots_(slots), strip_(strip), putPicture_(putPicture) {}

    // The selected quest; -1 when none is.
    int32_t OpenQuestId() const override { return openQuestId_; }
    void SetOpenQuestId(int32_t questId) override { openQuestId_ = questId; }
    // Fills the quest information group for the selected quest and greys the strip units of the
    // other quests.
    void BuildQuestList();
    // Keeps the quest as the selected one and shows its information group (after its start
    // dialogue).
    void OpenQuestInfo(int32_t questId) override;

    // After the tutorial's first quest talk: the camera eases to the first dragon's lair and the
    // rename of the first dragon opens.
    void OpenDragonNewNameAfterTalk() override;
    // The elements of the "QuestList" group that only the quest list scene shows; the
    // information group drops them.
    static void DropQuestListPageWidgets(UIPanel& group);
    // A condition's count "done/required"; a text of 8 characters or more is split, the done count
    // on the upper line and "/required" on the lower.
    struct QuestCountLines {
        std::string upper;
        std::string lower;
    };
    static QuestCountLines SplitQuestCount(int32_t done, int32_t required);
    // The cash price of finishing a quest: the full price times the share of conditions unmet.
    static int32_t QuestCashPrice(int32_t fullPrice, int32_t total, int32_t met);
    // A picture's size fitted into a square of that side, keeping its proportions.
    static UISize FitPictureSize(UISize size, int32_t side);

private:
    // The information group, given the "QuestList" elements once when the HUD built it without.
    UIPanel* QuestInfoGroup();

    FieldSubPanelSlots& slots_;
    FieldQuestStrip& strip_;
    PutConditionPicture putPicture_;
    int32_t openQuestId_ = -1;
};
