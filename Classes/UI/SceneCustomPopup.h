#pragma once
// "CustomPopup": one scene for many popup kinds. The opener writes the kind and an argument text,
// then opens it; the popup builds the template group named by the kind and lets the kind's
// handler fill it and answer its buttons. Kinds are registered by the features that own them.
// "CloseButton_Popup" closes the popup for every kind that does not take it itself.
#include <functional>
#include <map>
#include <string>

#include "UI/Scene.h"

class SceneCustomPopup;

struct CustomPopupKind {
    // Fills the freshly built layout; may be empty.
    std::function<void(SceneCustomPopup& popup)> onInit;
    // A widget event of the popup; returns true when it handled it.
    std::function<bool(SceneCustomPopup& popup, const std::string& name, int32_t event)> onMessage;
    // The template group the popup builds; empty: the group named like the kind.
    std::string layout;
};

class SceneCustomPopup : public Scene {
public:
    static constexpr const char* kName = "CustomPopup";
    SceneCustomPopup();

    std::string kind;
    std::string argument;

    static void RegisterKind(const std::string& kind, CustomPopupKind handler);
    static void ClearKinds();
    // The kinds that need nothing but texts and closing: "TransferHelp" and "SpotDiscountConfirmPopup".
    static void RegisterGenericKinds();

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // Sets the text of the named widget anywhere in the popup; false when it is missing.
    bool SetWidgetText(const std::string& widget, const std::string& text);
    void Close();
};
