#pragma once
// The ruby gift message screen ("RubyGiftMessage"): the player writes the message that goes with the
// ruby pack chosen in "RubyGiftList". Return or the send button takes the text and hands over to the
// custom popup "RubyGiftPopup", which confirms and starts the gift purchase; both read `shopId` and
// `messageText` after this screen has closed, so they outlive it until the next choice.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneRubyGiftMessage : public Scene {
public:
    static constexpr const char* kName = "RubyGiftMessage";
    // The custom popup's kind that confirms the gift.
    static constexpr const char* kPopupKind = "RubyGiftPopup";

    // The registered scene, or a held instance before start-up: the list writes `shopId` first.
    static SceneRubyGiftMessage& Get();
    static void Register();

    SceneRubyGiftMessage();
    ~SceneRubyGiftMessage() override;

    void OnInit() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();

    // The shop id (billing table key) of the chosen pack.
    int32_t shopId = -1;
    // The gift message as UTF-8; the purchase reads it when it starts.
    std::string messageText;

private:
    // The desktop has no native field over the screen: the screen draws the field's text itself.
    void ShowTypedText();
};
