/*
 * Forwards protocol-side calls to one shared table of replaceable functions. Each call looks its
 * entry up afresh, so an entry set or cleared at run time takes effect from the next call. An
 * empty entry leads to the scene manager, a log line, zero or nothing, depending on the call.
 */
#include "Network/NetworkServices.h"

#include <utility>

#include "App/Log.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"

NetworkServices& NetworkServices::Get() {
    static NetworkServices services;
    return services;
}

// Assigns a fresh table over the shared object, so references from Get stay valid.
void NetworkServices::Reset() { *this = NetworkServices(); }

namespace {
NetworkServices& S() { return NetworkServices::Get(); }
}  // namespace

namespace Net {
void OpenScene(const std::string& scene) {
    if (S().openScene) return S().openScene(scene);
    SceneManager::Get().OpenScene(scene);
}

void CloseScene(const std::string& scene) {
    // The replacement also takes an atOnce flag, which is always false from here.
    if (S().closeScene) return S().closeScene(scene, false);
    SceneManager::Get().CloseScene(scene);
}

void ReplaceScene(const std::string& scene) {
    if (S().replaceScene) return S().replaceScene(scene);
    SceneManager::Get().ReplaceScene(scene);
}

void ShowBox(PopupRequest box) {
    if (S().showBox) return S().showBox(box);
    SceneManager::Get().ShowBox(std::move(box));
}

void ShowCommonAlert(const std::string& text) {
    if (S().showCommonAlert) return S().showCommonAlert(text);
    SceneManager& scenes = SceneManager::Get();
    SceneCommonAlert* alert = scenes.GetSceneCommonAlert();
    // Without an alert scene the text is only logged and nothing opens.
    if (!alert) {
        LogPrintf("Error : no common alert for : %s\n", text.c_str());
        return;
    }
    // The text is set first so that the scene opens with it.
    alert->alertText = text;
    scenes.OpenScene(SceneCommonAlert::kName);
}

void ReportAnalytics(const std::string& name, const AnalyticsParams& params) {
    if (S().analyticsEvent) return S().analyticsEvent(name, params);
    LogPrintf("Analytics : %s (%zu parameters)\n", name.c_str(), params.size());
}

void PlatformLogout() {
    if (S().platformLogout) S().platformLogout();
}

void DropQuestions() {
    // Does nothing while no popup scene exists.
    if (ScenePopup* popup = SceneManager::Get().GetScenePopup()) popup->DropQuestions();
}

// Before the patch machinery reports its versions, both read 0.
uint64_t CurrentVersions() { return S().currentVersions ? S().currentVersions() : 0; }
void RequestLost(int32_t messageId, const std::string& body) {
    if (S().requestLost) S().requestLost(messageId, body);
}
}  // namespace Net
