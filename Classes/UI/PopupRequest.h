#pragma once
// One message box waiting to be shown by the scene "Popup": its layout, texts and buttons. A
// button's command goes to its target scene's OnPopupResult when pressed. Callers name the fields
// they set ({.message = ..., .buttons = {{.text = ..., .target = ..., .command = ...}}}); every
// member has a default, so a field left out is empty and the compiler does not warn about it.
#include <string>
#include <vector>

struct PopupButton {
    std::string text{};
    std::string target{};
    std::string command{};
    std::string name{};  // empty: "Button_Popup_OK" when alone, else "Button_Popup_0", "Button_Popup_1"

    bool operator==(const PopupButton&) const = default;
};

struct PopupRequest {
    std::string layout = "NormalPopup";  // template group: or "WarningPopup", "TransferPopup"
    std::string title{};
    std::string message{};
    bool splitMessage = false;  // ";" divides the message into the main and the second text
    std::vector<PopupButton> buttons{};
    std::string extra{};

    bool operator==(const PopupRequest&) const = default;
};

// The box most screens show: a message the player only reads, and one button with the standard OK
// text ("SceneManager.0002") that closes it and answers no scene.
PopupRequest OkNotice(std::string message);
