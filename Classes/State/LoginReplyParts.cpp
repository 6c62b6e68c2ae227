#include "State/LoginReplyParts.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <optional>
#include <string>

#include "App/Clock.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ScreenRoles.h"
#include "Network/ServerMessageHandler.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"
#include "State/LostRequestKeeper.h"
#include "State/SceneCalls.h"
#include "State/SharedReplyParts.h"
#include "State/TownObject.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

void LoadTownCounters(const PropertyTree& data, TownObject& own) {
    own.maxDragon = ReadTownCounter(data, "MAX_DRAGON");
    own.goldDragonSlotCount = data.GetInt("DRAGON_SLOT_TYPE_GOLD_CNT");
    own.remainMatingCount = ReadTownCounter(data, "REMAIN_MATING_CNT");
    own.arbeitPoints = data.GetInt("ARBEIT_POINT");
    if (data.HasKey("DRAGON_INVENTORY_COUNT"))
        own.dragonInventoryCount = ReadTownCounter(data, "DRAGON_INVENTORY_COUNT");
}

void StoreOwnProfile(GameStateManager& state) {
    state.profiles[state.ownAccountNo] = TandrelInfo{0, "", MakeProfileImageKey(state.platformUserId)};
}

void TakeSessionKey(const PropertyTree& data) {
    if (!data.HasKey("LOGIN_KEY")) return;
    NetworkUnit::Get().SetLoginKey(data.GetString("LOGIN_KEY"));
    LogPrintf(">>>>>>>>>> login key received\n");
}

void LoadEventMuseumChapters(const PropertyTree& reply, const PropertyTree& data) {
    if (DataManager* store = GetDataManager()) store->LoadEventMuseumChapters(data, reply);
}

constexpr int64_t kEarliestMs = int64_t{1546300800} * kMsPerSecond;  // 2019-01-01 00:00 UTC
// The earliest time the server's clock can read, as the game knows it apart from every reply: the
// later of the installed data's earliest date and the build's date (the start sets it).
int64_t g_floorMs = kEarliestMs;

// A login or resume reply's time far behind the latest time taken, with the steady clock's reading
// when it came and the latest time it was behind: the next such reply that agrees with it is taken.
struct BehindTime {
    int64_t serverMs = -1;
    int64_t steadyMs = 0;
    int64_t latestMs = -1;
};
BehindTime g_behind;

// Whether the time lies where the server's clock can be at all: not before the floor and no more
// than ten years past it. Neither bound moves with a reply or with the device's date, so no run of
// replies can carry the clock off (three replies each ten years ahead of the last set it to 2053),
// and the first login of a run takes no time from before the build (a login from 2019).
bool IsWithinKnownBounds(int64_t serverMs) {
    constexpr int64_t kMaxLeadMs = int64_t{3653} * 24 * 3600 * kMsPerSecond;
    return serverMs >= g_floorMs && serverMs <= g_floorMs + kMaxLeadMs;
}

// How a server time is taken: refused, taken as the latest (at or ahead of it, or behind it by less
// than the server's clock is ever corrected), or taken in place of the latest.
enum class ServerTimeUse { Refused, Latest, ReplacesLatest };

// A server's clock is corrected by seconds, never by an hour, so a time more than an hour behind the
// latest one taken is refused, unless the reply before it was refused the same way and agrees with
// it (within a minute, counted on since): two replies in a row saying the same time outvote one
// reply far ahead, which otherwise held every later time out until a restart, with every timer
// reading done and every tap refused.
ServerTimeUse UseOfServerTimeMs(int64_t serverMs) {
    constexpr int64_t kMaxStepBackMs = int64_t{3600} * kMsPerSecond;
    constexpr int64_t kAgreementMs = int64_t{60} * kMsPerSecond;
    if (!IsWithinKnownBounds(serverMs)) return ServerTimeUse::Refused;
    const int64_t latest = GameStateManager::Get().latestServerTimeMs;
    if (latest < 0 || serverMs >= latest - kMaxStepBackMs) return ServerTimeUse::Latest;
    const int64_t steadyNow = GetSteadyTimeMs();
    const BehindTime before = g_behind;
    g_behind = {serverMs, steadyNow, latest};
    if (before.latestMs != latest) return ServerTimeUse::Refused;
    const int64_t expected = before.serverMs + (steadyNow - before.steadyMs);
    const bool agrees = serverMs >= expected - kAgreementMs && serverMs <= expected + kAgreementMs;
    return agrees ? ServerTimeUse::ReplacesLatest : ServerTimeUse::Refused;
}

// "T" seconds and "UT" its milliseconds (0 to 999, 0 when absent), read as every reply number is
// read: a number or a text of one, a fraction cut toward zero, never a range "a~b" or a list.
// Nothing when either is missing, no number or out of its range.
std::optional<int64_t> ReadServerTimeMs(const PropertyTree& reply) {
    constexpr int64_t kMaxSeconds = int64_t{1} << 40;  // far past any bound the time is held to
    const std::optional<int64_t> seconds = reply.ReadInteger("T", 0, kMaxSeconds);
    const std::optional<int64_t> ms =
        reply.HasKey("UT") ? reply.ReadInteger("UT", 0, kMsPerSecond - 1) : std::optional<int64_t>{0};
    if (!seconds || !ms) return std::nullopt;
    return *seconds * kMsPerSecond + *ms;
}

// The value under the key as the reply wrote it, cut short for a log line ("none" when absent).
std::string WrittenValue(const PropertyTree& reply, const char* key) {
    constexpr size_t kMaxShown = 40;
    const cJSON* value = cJSON_GetObjectItemCaseSensitive(reply.Node(), key);
    if (value == nullptr) return "none";
    char* printed = cJSON_PrintUnformatted(value);
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    return text.size() > kMaxShown ? text.substr(0, kMaxShown) + "..." : text;
}

// The server time a refusal names: the milliseconds read, or what "T" and "UT" hold when they are
// no time at all.
std::string NamedServerTime(const PropertyTree& reply, const std::optional<int64_t>& serverMs) {
    if (serverMs) return std::to_string(*serverMs) + " ms";
    return "T " + WrittenValue(reply, "T") + ", UT " + WrittenValue(reply, "UT") + ",";
}

}  // namespace

void SetClockFromReply(const PropertyTree& reply) {
    if (!reply.HasKey("T")) {
        LogPrintf("Error : a reply without a server time; the game clock stays\n");
        return;
    }
    const std::optional<int64_t> serverMs = ReadServerTimeMs(reply);
    const ServerTimeUse use = serverMs ? UseOfServerTimeMs(*serverMs) : ServerTimeUse::Refused;
    if (use == ServerTimeUse::Refused) {
        LogPrintf(
            "Error : a reply's server time %s is not a time the server can be at; the game clock stays\n",
            NamedServerTime(reply, serverMs).c_str());
        return;
    }
    SetServerTimeMs(*serverMs);
    int64_t& latest = GameStateManager::Get().latestServerTimeMs;
    latest = use == ServerTimeUse::ReplacesLatest ? *serverMs : std::max(latest, *serverMs);
    g_behind = {};
}

void SetServerTimeFloorMs(int64_t floorMs) {
    g_floorMs = std::max(kEarliestMs, floorMs);
    g_behind = {};
}

void ReadLoginServerClock(const LoginReply& login) {
    SetClockFromReply(login.reply);
    GameStateManager::Get().visiting = false;
}

// Another player logging in on this device must not see the previous player's pending events.
void ReadLoginOwnAccount(const LoginReply& login) {
    const int32_t accountNo = login.data.GetInt("NO");
    GameStateManager& state = GameStateManager::Get();
    if (state.ownAccountNo != -1 && state.ownAccountNo != accountNo) ForgetAccountState();
    state.ownAccountNo = accountNo;
}

void ReadLoginAccountState(const LoginReply& login) {
    LoadEventMuseumChapters(login.reply, login.data);
    TakeSessionKey(login.data);
    GameStateManager& state = GameStateManager::Get();
    state.LoadTown(login.data, true);
    if (TownObject* own = state.GetMyTown()) own->accountNo = state.ownAccountNo;
}

void ReadLoginTownState(const LoginReply& login) {
    GameStateManager& state = GameStateManager::Get();
    TownObject* own = state.GetMyTown();
    if (!own) return;
    const PropertyTree& data = login.data;
    LoadTownCounters(data, *own);
    LoadUserSettings(state.ownAccountNo);
    own->lairCount = ReadTownCounter(data, "LAIR_COUNT");
    state.LoadFieldObjects(data, state.ownAccountNo, true);
    LoadTileGroups(data, *own);
    state.LoadDragons(data, state.ownAccountNo, true);
    LoadMatingReceipts(data, *own);
    LoadResearches(data, *own, 0);
    // The login's "E" carries the one-shot research times as the resume's does.
    if (const PropertyTree* e = login.reply.GetObject("E")) LoadForcedResearchTimes(*e);
    own->messageWallLastNo = data.GetInt("MESSAGE_WALL_LAST_NO");
    own->LoadInventory(data, true);
    own->LoadDragonBalls(data, true);
    own->LoadCollectionItems(data);
    own->LoadTournament(data);
    state.LoadQuests(login.reply, true);
    state.LoadSocialTowns(data);
    if (!LoadProfileList(data)) StoreOwnProfile(state);
    if (TownObject* loaded = state.GetMyTown()) loaded->CheckPartsGradeChange();
}

void ReadLoginFeatureFlags(const LoginReply& login) {
    const PropertyTree& data = login.data;
    GameStateManager& state = GameStateManager::Get();
    state.friendListLoaded = data.GetInt("INCLUDE_FRIEND") > 0;
    state.inventoryLoaded = data.GetInt("INCLUDE_INVENTORY") > 0;
    state.dragonBallListLoaded = data.GetInt("INCLUDE_DRAGON_BALL") > 0;
    LoginFeatureFlags flags;
    flags.includeKakaoInventory = data.GetInt("INCLUDE_KAKAO_INVENTORY");
    flags.includePresentInventory = data.GetInt("INCLUDE_PRESENT_INVENTORY");
    flags.includeRemainMatingCntOfDay = data.GetInt("INCLUDE_REMAIN_MATING_CNT_OF_DAY");
    flags.includeRubyPresent = data.GetInt("INCLUDE_RUBY_PRESENT");
    FeatureManager::SetLoginFlags(flags);
    if (TownObject* own = state.GetMyTown()) {
        own->lairExpandStep = data.HasKey("LAIR_EXPAND_STEP") ? data.GetInt("LAIR_EXPAND_STEP") : 0;
    }
    ShowTutorial(ScreenOf(ScreenRole::Title));
}

void ReadLoginPrologue(const LoginReply& login) {
    GameStateManager& state = GameStateManager::Get();
    state.prologuePending = login.data.GetInt("IS_SIGNUP") > 0;
    if (TutorialHasActionType("FirstQuestNotComplete", 1)) state.prologuePending = true;
}

void ReadLoginCompleted(const LoginReply& login) { login.handler.loginCompleted = true; }

void ReadLoginLostRequest(const LoginReply& login) { LostRequestKeeper::Get().SettleAfterLogin(login); }

void ReadLoginEnterGame(const LoginReply& login) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    if ((own && own->nickname.empty()) || login.relogin != 0)
        ReplaceScene(ScreenOf(state.prologuePending ? ScreenRole::Prologue : ScreenRole::TownField));
}
