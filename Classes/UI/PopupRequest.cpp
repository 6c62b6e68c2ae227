/*
 * Wraps a message in a popup request with one localized button.
 */
#include "UI/PopupRequest.h"

#include <utility>

#include "App/LocalizedTextTable.h"

PopupRequest OkNotice(std::string message) {
    return {.message = std::move(message), .buttons = {{.text = GetText("SceneManager.0002")}}};
}
