#pragma once
// One message box waiting to be shown by the scene "Popup": its layout, texts and buttons. A
// button's command goes to its target scene's OnPopupResult when pressed.
#include <string>
#include <vector>

struct PopupButton {
    std::string text;
    std::string target;
    std::string command;
    std::string name;
};

struct PopupRequest {
    std::string layout;  // template group: "NormalPopup", "WarningPopup", "TransferPopup"
    std::string title;
    std::string message;
    bool splitMessage = false;  // ";" divides the message into the main and the second text
    std::vector<PopupButton> buttons;
    std::string extra;
};
