#pragma once
// The text-only reward screen ("EventRewardNoIcon"): an event's title and the names of the rewards
// it granted, handed over by the town field before it opens, with one line chosen by the kind of
// the last reward. The field applies the rewards; this screen only shows them and closes.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

class SceneEventRewardNoIcon : public Scene {
public:
    static constexpr const char* kName = "EventRewardNoIcon";

    static SceneEventRewardNoIcon& Get();
    static void Register();

    SceneEventRewardNoIcon();
    ~SceneEventRewardNoIcon() override;

    // "[ title ]", and every reward name in brackets joined by "," ("[a],[b]").
    static std::string EventNameText(const std::string& title);
    static std::string RewardNamesText(const std::vector<std::string>& names);
    // The text key of the description for the last reward; empty for a currency we do not name.
    static std::string DescriptionKey(int32_t kind, int32_t id);

    void OnInit() override;
    void OnHide() override {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    std::string title;
    std::vector<std::string> rewardNames;
    int32_t lastKind = -1;
    int32_t lastId = 0;

private:
    void BuildUI();
};
