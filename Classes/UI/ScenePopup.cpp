#include "UI/ScenePopup.h"

#include <algorithm>

#include "App/Log.h"
#include "UI/SceneManager.h"

namespace {
// Widgets the popup layouts provide. A layout with one button uses "btn_single"; with two,
// "btn_left" and "btn_right". Each button holds its label "txt_label".
constexpr const char* kMessage = "txt_message";
constexpr const char* kMessageSub = "txt_message_sub";
constexpr const char* kTitle = "txt_title";
constexpr const char* kExtra = "txt_extra";
constexpr const char* kSingle = "btn_single";
constexpr const char* kLeft = "btn_left";
constexpr const char* kRight = "btn_right";

void SetTextOf(UIElement* root, const char* name, const std::string& text) {
    if (UIElement* widget = SceneManager::FindChildByName(root, name, true)) widget->SetText(text);
}
}  // namespace

ScenePopup::ScenePopup() : Scene(kName) {}

namespace {
// The same question: the same kind of box whose buttons give the same answers to the same scenes.
// A box whose buttons answer nothing is a notice, told apart by its text.
bool SameQuestion(const PopupRequest& a, const PopupRequest& b) {
    if (a.layout != b.layout || a.buttons.size() != b.buttons.size()) return false;
    bool answers = false;
    for (size_t i = 0; i < a.buttons.size(); ++i) {
        const PopupButton& x = a.buttons[i];
        const PopupButton& y = b.buttons[i];
        if (x.target != y.target || x.command != y.command) return false;
        answers = answers || !x.command.empty();
    }
    return answers || (a.title == b.title && a.message == b.message);
}
}  // namespace

void ScenePopup::Enqueue(PopupRequest request) {
    // A question already shown or waiting is not asked again: answering both would act twice.
    const auto same = [&](const PopupRequest& queued) { return SameQuestion(queued, request); };
    if (std::any_of(pending_.begin(), pending_.end(), same)) {
        LogPrintf("Popup %s asked again while shown or waiting: dropped\n", request.layout.c_str());
        return;
    }
    pending_.push_back(std::move(request));
    if (pending_.size() == 1) SceneManager::Get().OpenScene(kName);
}

template <typename Picks>
bool ScenePopup::DropRequests(const Picks& picks) {
    if (pending_.empty()) return false;
    const bool shownGoes = IsShown() && !answered_ && picks(pending_.front());
    if (shownGoes) {
        answered_ = true;
        pending_.pop_front();
        SceneManager::Get().CloseScene(kName);
    }
    const size_t before = pending_.size();
    std::erase_if(pending_, picks);
    if (shownGoes && !pending_.empty()) SceneManager::Get().OpenScene(kName);
    return shownGoes || before != pending_.size();
}

void ScenePopup::DropQuestions() {
    const auto asks = [](const PopupRequest& request) {
        return std::any_of(request.buttons.begin(), request.buttons.end(),
                           [](const PopupButton& button) { return !button.command.empty(); });
    };
    if (DropRequests(asks)) LogPrintf("Popup: questions of an ended session dropped\n");
}

void ScenePopup::DropQuestionsAnswering(std::string_view command) {
    const auto sends = [command](const PopupRequest& request) {
        return std::any_of(request.buttons.begin(), request.buttons.end(),
                           [command](const PopupButton& button) { return button.command == command; });
    };
    if (DropRequests(sends)) LogPrintf("Popup: a question on what changed under it dropped\n");
}

void ScenePopup::OnInit() {
    answered_ = false;
    if (pending_.empty()) {
        LogPrintf("Error : Popup opened with no message\n");
        answered_ = true;
        SceneManager::Get().CloseScene(kName);
        return;
    }
    const PopupRequest& request = pending_.front();
    if (SceneManager::Get().BuildUITemplate(request.layout, this) == 0) {
        // Without its layout the box could never be answered: drop it rather than block the screen.
        LogPrintf("Error : popup layout %s is missing\n", request.layout.c_str());
        answered_ = true;
        pending_.pop_front();
        SceneManager::Get().CloseScene(kName);
        if (!pending_.empty()) SceneManager::Get().OpenScene(kName);
        return;
    }
    FillTexts(request);
    FillButtons(request);
}

void ScenePopup::FillTexts(const PopupRequest& request) {
    std::string main = request.message;
    std::string sub;
    const size_t split = main.find(';');
    if (request.splitMessage && split != std::string::npos &&
        SceneManager::FindChildByName(this, kMessageSub, true) != nullptr) {
        sub = main.substr(split + 1);
        main.resize(split);
    }
    SetTextOf(this, kMessage, main);
    SetTextOf(this, kMessageSub, sub);
    SetTextOf(this, kTitle, request.title);
    SetTextOf(this, kExtra, request.extra);
}

void ScenePopup::FillButtons(const PopupRequest& request) {
    const bool single = request.buttons.size() == 1;
    const char* slots[2] = {single ? kSingle : kLeft, kRight};
    for (const char* unused : {single ? kLeft : kSingle, single ? kRight : nullptr}) {
        if (unused == nullptr) continue;
        if (UIElement* widget = SceneManager::FindChildByName(this, unused, true)) widget->SetRender(false);
    }
    for (size_t i = 0; i < request.buttons.size() && i < 2; ++i) {
        UIElement* widget = SceneManager::FindChildByName(this, slots[i], true);
        if (widget == nullptr) continue;
        // A button that does not say what it does is a fault of the caller's texts.
        if (request.buttons[i].text.empty())
            LogPrintf("Popup error : button %s has no label\n", request.buttons[i].name.c_str());
        SetTextOf(widget, "txt_label", request.buttons[i].text);
        widget->SetRender(true);
        widget->SetName(request.buttons[i].name);
    }
}

int32_t ScenePopup::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick || pending_.empty() || answered_) return 1;
    const std::vector<PopupButton>& buttons = pending_.front().buttons;
    auto pressed =
        std::find_if(buttons.begin(), buttons.end(), [&](const PopupButton& b) { return b.name == name; });
    if (pressed == buttons.end()) return 1;
    const PopupButton answer = *pressed;
    answered_ = true;
    pending_.pop_front();
    SceneManager::Get().CloseScene(kName);
    if (!pending_.empty()) SceneManager::Get().OpenScene(kName);
    Deliver(answer);
    return 1;
}

void ScenePopup::Deliver(const PopupButton& button) const {
    if (button.command.empty() || button.target.empty()) return;
    Scene* target = SceneManager::Get().FindScene(button.target);
    if (target == nullptr) {
        LogPrintf("Error : popup answer %s for unknown scene %s dropped\n", button.command.c_str(),
                  button.target.c_str());
        return;
    }
    target->OnPopupResult(button.command);
}

void ScenePopup::OnHide() {
    // Closed from outside (a scene replacement) before any button: the shown request is gone with
    // the screen it belonged to; the next one, if any, opens again.
    if (answered_ || pending_.empty()) return;
    answered_ = true;
    pending_.pop_front();
    if (!pending_.empty()) SceneManager::Get().OpenScene(kName);
}
