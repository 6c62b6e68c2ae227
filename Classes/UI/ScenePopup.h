#pragma once
// The generic message box "Popup". Requests wait in order: one is shown at a time, and pressing a
// button closes the box, shows the next request if any, and hands the button's command to its
// target scene's OnPopupResult. A request equal to one shown or waiting (same kind, same answers)
// is dropped.
#include <deque>
#include <string_view>

#include "UI/PopupRequest.h"
#include "UI/Scene.h"

class ScenePopup : public Scene {
public:
    static constexpr const char* kName = "Popup";
    ScenePopup();

    void Enqueue(PopupRequest request);
    // The session that asked is over: every question (a box whose button answers a scene) goes,
    // shown or waiting, so none can send a request of that session; notices stay.
    void DropQuestions();
    // What a question asks about changed under it (its price, its object): the questions whose
    // button sends the command go, shown or waiting, so none pays on what it showed before.
    void DropQuestionsAnswering(std::string_view command);
    size_t PendingCount() const { return pending_.size(); }
    // The request on show (or about to be); null when none waits.
    const PopupRequest* Current() const { return pending_.empty() ? nullptr : &pending_.front(); }
    const std::deque<PopupRequest>& Pending() const { return pending_; }

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

private:
    void FillTexts(const PopupRequest& request);
    void FillButtons(const PopupRequest& request);
    void Deliver(const PopupButton& button) const;
    // Drops the requests the predicate picks, closing the one on show (the next then shows).
    template <typename Picks>
    bool DropRequests(const Picks& picks);

    std::deque<PopupRequest> pending_;
    bool answered_ = false;
};
