#include "Network/NetworkServices.h"

#include "App/Log.h"

NetworkServices& NetworkServices::Get() {
    static NetworkServices services;
    return services;
}

namespace {
NetworkServices& S() { return NetworkServices::Get(); }

template <typename R, typename F, typename... A>
R CallOr(const F& f, R fallback, A&&... args) {
    return f ? f(std::forward<A>(args)...) : fallback;
}
}  // namespace

namespace Net {
void OpenScene(const std::string& scene) {
    if (S().openScene) return S().openScene(scene);
    LogPrintf("OpenScene : %s\n", scene.c_str());
}

void CloseScene(const std::string& scene) {
    if (S().closeScene) return S().closeScene(scene, false);
    LogPrintf("CloseScene : %s\n", scene.c_str());
}

void ReplaceScene(const std::string& scene) {
    if (S().replaceScene) return S().replaceScene(scene);
    LogPrintf("ReplaceScene : %s\n", scene.c_str());
}

void ShowOkPopup(const std::string& message, const std::string& button, const std::string& targetScene,
                 const std::string& command) {
    if (S().showOkPopup) return S().showOkPopup(message, button, targetScene, command);
    LogPrintf("Popup : %s [%s] -> %s %s\n", message.c_str(), button.c_str(), targetScene.c_str(), command.c_str());
}

void ShowCommonAlert(const std::string& text) {
    if (S().showCommonAlert) return S().showCommonAlert(text);
    LogPrintf("Alert : %s\n", text.c_str());
}

void ReportAnalytics(const std::string& name, const AnalyticsParams& params) {
    if (S().analyticsEvent) return S().analyticsEvent(name, params);
    LogPrintf("Analytics : %s (%zu parameters)\n", name.c_str(), params.size());
}

void PlatformLogout() {
    if (S().platformLogout) S().platformLogout();
}

uint64_t CurrentVersions() { return CallOr<uint64_t>(S().currentVersions, 0); }
}  // namespace Net

