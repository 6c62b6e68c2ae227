/*
 * Shows an event's title, the names of its rewards and one describing line, all as plain text. The
 * title, names and last reward must be set before the scene opens, because OnInit builds the texts
 * from them once and later changes are not picked up. The confirm button closes the scene.
 */
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"

#include <iterator>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

namespace event_reward_no_icon {
constexpr const char* kPanel = "BackgroundPanel_EventReward2";

// A missing panel or widget is skipped, so a layout without one of the texts still opens.
void SetTextOf(const UIElement* panel, const char* name, const std::string& text) {
    if (UIElement* widget = panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr)
        widget->SetText(text);
}
}  // namespace event_reward_no_icon

SceneEventRewardNoIcon& SceneEventRewardNoIcon::Get() { return KeptScene<SceneEventRewardNoIcon>::Get(); }

void SceneEventRewardNoIcon::Register() { KeptScene<SceneEventRewardNoIcon>::Register(kName); }

SceneEventRewardNoIcon::SceneEventRewardNoIcon() : Scene(kName) {
    KeptScene<SceneEventRewardNoIcon>::Keep(this);
}

SceneEventRewardNoIcon::~SceneEventRewardNoIcon() { KeptScene<SceneEventRewardNoIcon>::Forget(this); }

std::string SceneEventRewardNoIcon::EventNameText(const std::string& name) { return "[ " + name + " ]"; }

std::string SceneEventRewardNoIcon::RewardNamesText(const std::vector<std::string>& names) {
    std::string text;
    // The empty text marks the first name. Even an empty name adds "[]", so the comma is right for
    // the next one: "" and "a" give "[],[a]".
    for (const std::string& name : names) text += (text.empty() ? "[" : ",[") + name + "]";
    return text;
}

std::string SceneEventRewardNoIcon::DescriptionKey(int32_t kind, int32_t id) {
    // Indexed by currency id, and the keys are not in id order: id 0 gives "0006" and id 1 gives
    // "0004".
    static constexpr const char* kCurrencies[] = {"0006", "0004", "0005",
                                                  "0007"};  // gold, cash, energy, heart
    // The general line, used for kinds without a case of their own, such as 2 or the initial -1.
    const char* key = "0011";
    switch (kind) {
        case 0:
            key = "0000";
            break;
        case 1:
            key = "0001";
            break;
        case 3:
            key = "0002";
            break;
        case 4:
            key = "0003";
            break;
        case 5:
            // An unknown currency gets no line at all, unlike an unknown kind, which keeps the
            // general one.
            if (id < 0 || id >= static_cast<int32_t>(std::size(kCurrencies))) return {};
            key = kCurrencies[id];
            break;
        case 6:
            key = "0008";
            break;
        case 11:
            key = "0009";
            break;
        case 13:
            key = "0010";
            break;
        default:
            break;
    }
    return std::string("SceneEventRewardNoIcon.") + key;
}

void SceneEventRewardNoIcon::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

void SceneEventRewardNoIcon::BuildUI() {
    using namespace event_reward_no_icon;
    // Its layout starts with the popups' half-black back screen, which dims the field under it.
    SceneManager::Get().BuildUITemplate("EventReward2", this);
    const UIElement* panel = GetChild(kPanel);
    SetTextOf(panel, "event_name", EventNameText(title));
    SetTextOf(panel, "item_name", RewardNamesText(rewardNames));
    const std::string key = DescriptionKey(lastKind, lastId);
    // An empty key is not looked up; the widget is set to empty text, which also clears what the
    // layout held.
    SetTextOf(panel, "reward_desc", key.empty() ? std::string() : ::GetText(key));
}

int32_t SceneEventRewardNoIcon::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    // A click on anything but the confirm button returns 0; other events and the handled click
    // return 1.
    if (name != "confirm_btn") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}
