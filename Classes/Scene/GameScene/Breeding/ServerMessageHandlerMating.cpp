#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {

constexpr const char* kMatingPopupKind = "MatingCompletePopup";
// The refusals of a mating that the handler words itself.
constexpr int32_t kFirstOwnRefusal = -7;
constexpr int32_t kLastOwnRefusal = -1;
// The own dragon cannot mate now; the partner cannot.
constexpr int32_t kOwnRefused = -1;
constexpr int32_t kPartnerRefused = -2;
// The eggs the popup has a panel for.
constexpr size_t kEggUnits = 2;

// The dragon number the answered request named under the key; the screen's value when the reply
// answers no known request (the screen may have paged on since it sent).
int32_t AnsweredDragonNo(ServerMessageHandler& handler, const char* key, int32_t screenValue) {
    const int64_t asked = handler.AnsweredRequestNumber(key);
    return asked >= 1 && asked <= INT32_MAX ? static_cast<int32_t>(asked) : screenValue;
}

// Whether the partner is one of the player's own dragons (the mating is asked at home).
bool PartnerAtHome() { return SceneMatingRequest::Get().OwnTownOnShow(); }

// Sets both cool-down ends: the own dragon's in my town, the partner's in the town on show.
void SetMatingCooldowns(ServerMessageHandler& handler, int64_t ownEndMs, int64_t partnerEndMs) {
    const GameStateManager& state = GameStateManager::Get();
    const SceneMatingRequest& screen = SceneMatingRequest::Get();
    if (const TownObject* own = state.GetMyTown()) {
        if (DragonData* dragon = own->GetDragonData(AnsweredDragonNo(handler, "n", screen.sentDragonNo)))
            dragon->matingCooldownEndMs = ownEndMs;
    }
    if (const TownObject* shown = state.GetCurrentTown()) {
        // At home the partner is one of the player's own dragons: its own rest is what changes.
        if (DragonData* partner =
                shown->GetDragonData(AnsweredDragonNo(handler, "tn", screen.targetDragonNo)))
            (PartnerAtHome() ? partner->matingCooldownEndMs : partner->visitedMatingCooldownEndMs) =
                partnerEndMs;
    }
}

// The refusal of the own dragon (-1) or of the partner (-2) names what keeps that dragon from
// mating, as the town knows it; the plain refusal when it knows nothing of it.
std::string RefusalText(ServerMessageHandler& handler, int32_t status) {
    const GameStateManager& state = GameStateManager::Get();
    const SceneMatingRequest& screen = SceneMatingRequest::Get();
    const bool partner = status == kPartnerRefused;
    const bool ownTown = !partner || PartnerAtHome();
    const TownObject* town = partner ? state.GetCurrentTown() : state.GetMyTown();
    const TownObject* mine = state.GetMyTown();
    const DragonData* dragon =
        town == nullptr ? nullptr
                        : town->GetDragonData(partner ? AnsweredDragonNo(handler, "tn", screen.targetDragonNo)
                                                      : AnsweredDragonNo(handler, "n", screen.sentDragonNo));
    std::string text;
    if (dragon != nullptr && mine != nullptr)
        text = breeding::MatingBarText(breeding::MatingBarOf(*dragon, *mine, ownTown, GetServerTimeMs()),
                                       partner);
    return text.empty() ? ::GetText("ServerMessageHandlerMating", -status - 1) : text;
}

std::vector<std::string> SplitEggTimes(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The egg popup: one panel for each of the first two eggs, each with its hatch wait.
void FillMatingCompletePopup(SceneCustomPopup& popup) {
    const std::vector<std::string> eggs = SplitEggTimes(popup.argument);
    popup.SetWidgetText("msg", ::GetText("ServerMessageHandlerMating", 7));
    for (size_t i = 0; i < kEggUnits; ++i) {
        UIElement* unit = SceneManager::FindChildByName(&popup, "EggUnit_" + std::to_string(i + 1), true);
        if (unit == nullptr) continue;
        if (i >= eggs.size()) {
            unit->Hide();
            continue;
        }
        unit->Show();
        const int32_t seconds = std::max(0, ParseDecimalOr(eggs[i], 0));
        if (UIElement* time = SceneManager::FindChildByName(unit, "egg_time", true))
            time->SetText(breeding::WaitText(seconds));
    }
    // A single egg stands in the middle of the popup.
    if (eggs.size() == 1) {
        UIElement* first = SceneManager::FindChildByName(&popup, "EggUnit_1", true);
        const UIElement* middle = SceneManager::FindChildByName(&popup, "EggUnitCentre", true);
        if (first != nullptr && middle != nullptr)
            first->SetPosition(middle->GetPosition().x, middle->GetPosition().y);
    }
}

}  // namespace

int HandleMatingRequest(const MatingReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status >= kFirstOwnRefusal && status <= kLastOwnRefusal) {
        Net::ShowBox(OkNotice(status == kOwnRefused || status == kPartnerRefused
                                  ? RefusalText(handler, status)
                                  : ::GetText("ServerMessageHandlerMating", -status - 1)));
        Net::CloseScene("Loading");
        return 0;
    }
    CloseLoadingOnReturn closeLoading;
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (data == nullptr || own == nullptr) return 0;
    const int32_t eggs = data->GetArraySize("COOLTIME_MATINGS");
    // The egg count is added to the lair count: a list past any hatchery is a damaged reply.
    if (eggs > kMaxEggsPerMating) return kDamagedReply;
    own->ApplyStatusArray(*data);
    const int64_t now = GetServerTimeMs();
    int32_t longest = 0;
    std::string argument;
    for (int32_t i = 0; i < eggs; ++i) {
        const int32_t seconds = data->GetInt("COOLTIME_MATINGS", i);
        longest = std::max(longest, seconds);
        if (i > 0) argument += ';';
        argument += std::to_string(seconds);
    }
    // Both rest until the end the server stored; a reply that names none counts from now (one that
    // came late would end the rest late, and price ending it above the server's figure).
    int64_t end = now + int64_t{longest} * 1000;
    ReadSecondsAsMs(*data, "COOLTIME_MATING", end);
    SetMatingCooldowns(handler, end, end);
    own->lairCount += eggs;
    if (TownObject* shown = GameStateManager::Get().GetCurrentTown()) --shown->remainMatingCount;
    Net::CloseScene(SceneMatingRequest::kSceneName);
    if (SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup()) {
        popup->kind = kMatingPopupKind;
        popup->argument = argument;
    }
    Net::OpenScene(SceneCustomPopup::kName);
    field.readouts().RefreshResourcePanel();
    field.balloons().RefreshLairBalloon();
    SetUserSetting("lair", "n");
    vesk::SoundManager::Get().PlaySound("Sound_UI_036", false);
    return 0;
}

int HandleMatingUnlock(ServerMessageHandler& handler, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    CloseLoadingOnReturn closeLoading;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (data == nullptr || own == nullptr) return 0;
    SetMatingCooldowns(handler, GetServerTimeMs(), GetServerTimeMs());
    own->ApplyStatusArray(*data);
    if (data->HasKey("COST_CASH")) {
        const int32_t cost = data->GetInt("COST_CASH");
        if (cost >= 1) TrackVirtualPurchase("龙恋爱冷却时间解除", 1, cost);
    }
    return 0;
}

void RegisterMatingReplyHandlers(const MatingReplyViews& field) {
    RegisterReplyHandler(ProtocolId::MatingRequest, WithField(field, HandleMatingRequest));
    RegisterReplyHandler(ProtocolId::MatingUnlock, HandleMatingUnlock);
    SceneCustomPopup::RegisterKind(kMatingPopupKind, {FillMatingCompletePopup, nullptr, ""});
}
