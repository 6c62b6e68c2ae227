/*
 * Shows a popup that lists the rewards held in the shared RewardItemList, as boxes and as a line
 * of text. It has two modes: with sendMode on it asks whether to send them to a friend, otherwise
 * it reports them with a single button. The list, sendMode and friendName must be set before
 * OnInit, because BuildUI reads them once and nothing refreshes the popup later. A click on send
 * hands a command to the friend screen, and each of the three buttons closes the popup. Hiding it
 * empties the shared list.
 */
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"

#include <algorithm>
#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

namespace kakao_gift_popup {
constexpr const char* kFrame = "pnl_TreasureCompletePopup";
constexpr const char* kPlaceholder = "pnl_item";
constexpr const char* kTextSource = "SceneKakaoGiftPopup";
// The message held 2,048 bytes with its terminator.
constexpr size_t kMessageLimit = 2047;
}  // namespace kakao_gift_popup

// Keep and Forget pair up over the object's life, so that Get does not go on handing out a
// destroyed popup.
SceneKakaoGiftPopup::SceneKakaoGiftPopup() : Scene(kName) { KeptScene<SceneKakaoGiftPopup>::Keep(this); }

SceneKakaoGiftPopup::~SceneKakaoGiftPopup() { KeptScene<SceneKakaoGiftPopup>::Forget(this); }

SceneKakaoGiftPopup& SceneKakaoGiftPopup::Get() { return KeptScene<SceneKakaoGiftPopup>::Get(); }

void SceneKakaoGiftPopup::Register() { KeptScene<SceneKakaoGiftPopup>::Register(kName); }

// A single box stays on the placeholder. For two, a width of 80 gives a shift of 41: the boxes
// start at x - 41 and x + 41, which leaves 2 points between them.
int32_t SceneKakaoGiftPopup::BoxX(int32_t x, int32_t width, int32_t count, int32_t index) {
    if (count < 2) return x;
    // Two boxes side by side around the placeholder's x.
    const int32_t shift = width / 2 + 1;
    return index == 0 ? x - shift : x + shift;
}

// Joins all rewards as name, count and "个", separated by commas. It is not bound by kMaxBoxes, so
// the text can name more rewards than there are boxes.
std::string SceneKakaoGiftPopup::RewardListText() {
    const RewardItemList& rewards = RewardItemList::Get();
    const DataManager* data = GetDataManager();
    std::string text;
    for (int32_t i = 0; i < rewards.Size(); ++i) {
        const RewardItem* reward = rewards.Get(i);
        if (reward == nullptr) continue;
        if (i > 0) text += ", ";
        // An object the master data does not know keeps its count with an empty name.
        text += data != nullptr ? data->GetObjectName(reward->kind, reward->id) : std::string();
        text += " " + std::to_string(reward->count) + "个";
    }
    return text;
}

void SceneKakaoGiftPopup::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

// The reward list is shared with other screens, so it is emptied here lest the next user find
// these rewards in it.
void SceneKakaoGiftPopup::OnHide() { RewardItemList::Get().Clear(); }

void SceneKakaoGiftPopup::BuildUI() {
    using namespace kakao_gift_popup;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // Needs the template's frame, so it cannot run before BuildUITemplate.
    PlaceRewardBoxes();
    auto* frame = dynamic_cast<UIPanel*>(GetChild(kFrame));
    if (UIElement* title = frame != nullptr ? frame->GetChild("txt_title") : nullptr)
        title->SetText(::GetText(kTextSource, 0));
    if (UIElement* message = frame != nullptr ? frame->GetChild("txt_message") : nullptr) {
        // Text 1 takes the friend's name and then the items, text 2 just the items; the arguments
        // must keep the order of the texts' placeholders.
        const std::string items = RewardListText();
        // Nicknames are the server's text: the format is checked against what it is given.
        message->SetText(sendMode
                             ? FormatTextLimited(kMessageLimit, ::GetText(kTextSource, 1), friendName, items)
                             : FormatTextLimited(kMessageLimit, ::GetText(kTextSource, 2), items));
    }
    if (UIElement* ok = GetChild("btn_ok")) ok->SetRender(!sendMode);
    if (UIElement* send = GetChild("btn_send")) send->SetRender(sendMode);
    if (UIElement* cancel = GetChild("btn_cancel")) cancel->SetRender(sendMode);
}

void SceneKakaoGiftPopup::PlaceRewardBoxes() {
    using namespace kakao_gift_popup;
    auto* frame = dynamic_cast<UIPanel*>(GetChild(kFrame));
    const UIElement* placeholder = frame != nullptr ? frame->GetChild(kPlaceholder) : nullptr;
    if (placeholder == nullptr) return;
    // Position and width are copied out first, because the removal below frees the placeholder.
    // The position is absolute since the boxes become children of the scene, not of the frame.
    const UIPoint at = placeholder->GetAbsolutePosition();
    const int32_t width = placeholder->GetSize().width;
    frame->RemoveChild(kPlaceholder);
    RewardItemList& rewards = RewardItemList::Get();
    const int32_t count = rewards.Size();
    SceneManager& manager = SceneManager::Get();
    for (int32_t i = 0; i < std::min(count, kMaxBoxes); ++i) {
        std::unique_ptr<UIElement> made = manager.CreateUIElement("UtilityUI3", kPlaceholder);
        auto* box = dynamic_cast<UIPanel*>(made.get());
        const RewardItem* reward = rewards.Get(i);
        // A box that cannot be made is left out, and the other one keeps its place.
        if (box == nullptr || reward == nullptr) continue;
        const std::string name = "pnl_item_" + std::to_string(i);
        box->SetName(name);
        box->SetTag(name);
        box->SetPosition(BoxX(at.x, width, count, i), at.y - kBoxLift);
        rewards.SetItemBoxImage(box, reward->kind, reward->id, reward->count, false, false, true, nullptr, -1,
                                -1, 1.0f);
        AddChild(std::move(made), false);
    }
}

// Returns 0 only for a click on a name not handled here; events other than clicks give 1 at once.
int32_t SceneKakaoGiftPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    if (name == "btn_send") {
        // The answer goes first, so that the friend screen's request and "Loading" are queued
        // before the popup's own close.
        if (Scene* friends = manager.FindScene(kFriendScene)) friends->OnPopupResult(kSendCommand);
        // The popup closes even when no friend screen was found to take the answer.
        manager.CloseScene(kName);
        return 1;
    }
    // Neither button sends a command, so the friend screen hears nothing of a cancel.
    if (name == "btn_ok" || name == "btn_cancel") {
        manager.CloseScene(kName);
        return 1;
    }
    return 0;
}
