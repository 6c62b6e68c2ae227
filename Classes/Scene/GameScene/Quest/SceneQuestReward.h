#pragma once
// The quest reward popup ("QuestReward"): a panel for each reward the finished quest pays (the
// template's three, in more rows when it pays more), so it lists what the server grants.
// OK sends the item rewards flying to the town field; on the first frame at least 401 ms later the
// popup asks the server for the reward (quest/reward), closes, and starts the quest that follows
// on the town field. The currency rewards fly when the reply comes, as the part of them the purses
// took (the popup lists the quest's figures after the field's warning that a full purse loses the rest).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

class UIPanel;

// The views of the field the quest reward screen uses.
using QuestRewardViews = FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Balloons,
                                    FieldLink::QuestStrip, FieldLink::QuestStart>;

class SceneQuestReward : public Scene {
public:
    static constexpr const char* kName = "QuestReward";
    static constexpr int64_t kRequestDelayMs = 401;
    static constexpr int32_t kPanels = 3;  // the template's panels
    // Rows of more than three rewards: boxes per row at most, their pitch, the rows' pitch, the
    // first row's top below the popup's top, and an item box's side.
    static constexpr int32_t kRowBoxes = 5;
    static constexpr int32_t kRowPitch = 110;
    static constexpr int32_t kRowHeight = 115;
    static constexpr int32_t kFirstRowTop = 105;
    static constexpr int32_t kItemBoxSide = 100;

    // The one instance: kept here until the scene manager takes it over at its start-up.
    static SceneQuestReward& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const QuestRewardViews& field);

    SceneQuestReward();
    ~SceneQuestReward() override;

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // The finished quest, set by the opener (the quest's finish dialogue).
    int32_t questId = -1;
    // -1 until OK; then the time of the press.
    int64_t confirmTimeMs = -1;
    // Whether this opening has asked for its reward: an opening asks once, whatever the frames
    // drawn before its close is carried out.
    bool rewardRequested = false;

    // The quest/reward reply in hand: the currency rewards of the oldest request still unanswered
    // are taken by the town, and each floats from where its box stood with the count taken. A
    // refused reply takes and floats nothing.
    void FloatTakenCurrencies(bool granted);
    // Forgets the rewards awaiting their replies (another account).
    static void ForgetAwaitedRewards();

private:
    // A currency reward waiting for its reply, and the screen point its float rises from.
    struct AwaitedReward {
        int32_t currency = 0;
        int32_t count = 0;
        UIPoint at;
        int32_t questId = -1;
    };
    // One entry per quest/reward request on its way, oldest first.
    static inline std::deque<std::vector<AwaitedReward>> awaited_;
    std::vector<AwaitedReward> pressed_;  // this opening's, kept from OK until its request goes
    static inline HandedFieldViews<QuestRewardViews> field_{"SceneQuestReward"};
    void Build();
    // Reward panel `index` (from 1) with an empty item box, hidden; a copy of the first past three.
    UIPanel* MakeRewardPanel(int32_t index);
    void PlaceRewardPanels(const std::vector<UIPanel*>& panels) const;
    void RequestRewardAndStartNext();
    int32_t ShownRewardCount() const;
};
