#pragma once
// What the protocol needs from the scene manager and the platform layer, gathered in one place.
// Scene commands and popups go to the SceneManager unless an entry here replaces them (tests
// record them there). Analytics and the platform logout go to the entries the platform layer
// fills; while they are empty, events are logged by name only and the logout does nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UI/PopupRequest.h"

using AnalyticsParams = std::map<std::string, std::string>;

struct NetworkServices {
    static NetworkServices& Get();

    // Scene manager.
    std::function<void(const std::string& scene)> openScene;
    std::function<void(const std::string& scene, bool atOnce)> closeScene;
    std::function<void(const std::string& scene)> replaceScene;
    std::function<void(const PopupRequest& box)> showBox;
    // Stores the text as the common alert's message, then opens the alert.
    std::function<void(const std::string& text)> showCommonAlert;

    // Platform layer.
    std::function<void(const std::string& name, const AnalyticsParams& params)> analyticsEvent;
    std::function<void()> platformLogout;
    // CSV data version in the low 32 bits, patch version in the high 32 bits.
    std::function<uint64_t()> currentVersions;

    // Player state: a request the transport gave up (message id, body as it went), which the store may
    // have made all the same.
    std::function<void(int32_t messageId, const std::string& body)> requestLost;

    // Clears every entry (tests).
    void Reset();
};

// Calls that apply the defaults of empty entries.
namespace Net {
void OpenScene(const std::string& scene);
void CloseScene(const std::string& scene);
void ReplaceScene(const std::string& scene);
void ShowBox(PopupRequest box);
void ShowCommonAlert(const std::string& text);
void ReportAnalytics(const std::string& name, const AnalyticsParams& params);
void PlatformLogout();
// The session is over: its questions go, shown or waiting, before anything tells the player so.
void DropQuestions();
uint64_t CurrentVersions();
void RequestLost(int32_t messageId, const std::string& body);
}  // namespace Net
