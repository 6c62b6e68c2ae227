#include "Network/NetworkStartup.h"

#include "App/EngineHooks.h"
#include "Network/HttpClient.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"

namespace {
// The transport's callbacks run here, on the main thread, just before the reply step.
void ReceiveAndProcessResponses() {
    HttpClient::Get().DeliverResults();
    ProcessResponses();
}
}  // namespace

bool StartNetwork() {
    NetworkUnit& unit = NetworkUnit::Get();
    const bool ready = unit.LoadSettings();
    unit.ResetNetwork();
    unit.LoadLiveConfig();
    EngineHooks& hooks = EngineHooks::Get();
    hooks.processResponses = ReceiveAndProcessResponses;
    hooks.processPacketQueue = [] { ProcessPacketQueue(); };
    return ready;
}

void StepNetwork() {
    ReceiveAndProcessResponses();
    ProcessPacketQueue();
}
