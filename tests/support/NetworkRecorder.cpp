#include "support/NetworkRecorder.h"

#include <ostream>

#include "App/EngineHooks.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"

void PrintTo(const PopupRequest& box, std::ostream* out) {
    *out << "{" << box.layout << " \"" << box.title << "\" \"" << box.message << "\""
         << (box.splitMessage ? " split" : "");
    for (const PopupButton& button : box.buttons)
        *out << " [\"" << button.text << "\" " << button.target << " " << button.command << " " << button.name
             << "]";
    *out << " extra \"" << box.extra << "\"}";
}

namespace {
void ResetProtocol() {
    NetworkServices::Get().Reset();
    NetworkUnit::Get().Clear();
    ServerMessageHandler::Get().Clear();
    ReplyDispatchTable::Get().Clear();
    // A test's logins leave their player behind outside the game state too (the field's queued
    // events above all), which a later test or launch would otherwise play.
    ForgetAccountState();
    GameStateManager::Get().Reset();
}
}  // namespace

NetworkRecorder::NetworkRecorder() {
    ResetProtocol();
    NetworkServices& s = NetworkServices::Get();
    s.openScene = [this](const std::string& scene) { calls.push_back("open " + scene); };
    s.closeScene = [this](const std::string& scene, bool) { calls.push_back("close " + scene); };
    s.replaceScene = [this](const std::string& scene) { calls.push_back("replace " + scene); };
    s.showBox = [this](const PopupRequest& box) {
        calls.push_back("popup");
        popups.push_back(box);
    };
    s.showCommonAlert = [this](const std::string& text) {
        calls.push_back("alert");
        alerts.push_back(text);
    };
    s.analyticsEvent = [this](const std::string& name, const AnalyticsParams& params) {
        events.push_back({name, params});
    };
    s.platformLogout = [this] { calls.push_back("logout"); };
}

NetworkRecorder::~NetworkRecorder() { ResetProtocol(); }
