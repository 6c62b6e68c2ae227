#include "State/ServerMessageHandlerAuth.h"

#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/Analytics.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Startup/NoticeManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyParts.h"
#include "State/ReplyReading.h"
#include "State/RewardEventText.h"
#include "State/SceneCalls.h"
#include "State/SharedReplyParts.h"

namespace {

// "S" of a reply: -1 when missing.
int32_t ReplyStatus(const PropertyTree& reply) { return reply.HasKey("S") ? reply.GetInt("S") : -1; }

// The game clock from "T" seconds and "UT" milliseconds, combined in 64 bits.
void SetClockFromReply(const PropertyTree& reply) {
    const int64_t ut = reply.HasKey("UT") ? reply.GetInt("UT") : 0;
    SetServerTimeMs(static_cast<int64_t>(reply.GetInt("T")) * 1000 + ut);
}

// The field's HUD shows the own town's "T" values; only a field on show is refreshed (it refreshes
// itself when it opens).
void RefreshShownFieldHud() {
    if (SceneMainField* field = GetSceneMainField(); field != nullptr && field->IsShown()) field->RefreshResourcePanel();
}

void ReportAnalyticsAccount(const PropertyTree& data) {
    const int32_t level = data.GetInt("T", 0);
    LogPrintf("等级：%d\n", level);
    ReportPlayerAccount(level);
}

// Another player logging in on this device must not see the previous player's pending events.
void TakeOwnAccountNumber(int32_t accountNo) {
    GameStateManager& state = GameStateManager::Get();
    if (state.ownAccountNo != -1 && state.ownAccountNo != accountNo) ForgetAccountState();
    state.ownAccountNo = accountNo;
}

void TakeSessionKey(const PropertyTree& data) {
    if (!data.HasKey("LOGIN_KEY")) return;
    NetworkUnit::Get().SetLoginKey(data.GetString("LOGIN_KEY"));
    LogPrintf(">>>>>>>>>> login key received\n");
}

void LoadEventMuseumChapters(const PropertyTree& reply, const PropertyTree& data) {
    if (DataManager* store = GetDataManager()) store->LoadEventMuseumChapters(data, reply);
}

// Steps 16 to 19 of the login: whether the prologue comes first, and the tutorial's first quest.
void DecidePrologue(int32_t isSignup) {
    GameStateManager& state = GameStateManager::Get();
    state.prologuePending = isSignup > 0;
    if (TutorialHasActionType("FirstQuestNotComplete", 1)) state.prologuePending = true;
    SceneMainField::Get().introPending = state.prologuePending;
    SceneNPCTalk::Get().firstEntry = state.prologuePending;
    if (TutorialHasActionType("FirstQuestNotComplete", 1))
        SceneMainField::Get().StartQuest(TutorialCurrentId());
}

void EnterGameIfNeeded(int32_t relogin) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    if ((own && own->nickname.empty()) || relogin != 0)
        ReplaceScene(state.prologuePending ? "Prologue" : "MainField");
}

void ApplyTownLevelUp(const PropertyTree& e) {
    RewardEventGroups groups;
    for (int32_t i = 0, size = e.GetArraySize("TOWN_LEVEL_UP"); i < size; ++i) {
        const PropertyTree* entry = e.GetObject("TOWN_LEVEL_UP", i);
        if (!entry) continue;
        RewardEventGroup& group = groups[entry->GetInt("EVENT_ID")];
        group.name = entry->GetString("NAME");
        for (int32_t r = 0, rewards = entry->GetArraySize("REWARDS"); r < rewards; ++r) {
            if (const PropertyTree* reward = entry->GetObject("REWARDS", r)) group.AddReward(reward);
        }
    }
    QueueRewardEvents(groups);
}

void ApplyBuffs(const PropertyTree& e) {
    std::vector<Buff>& buffs = GameStateManager::Get().buffs;
    buffs.clear();
    for (int32_t i = 0, size = e.GetArraySize("BUFF"); i < size; ++i) {
        if (const PropertyTree* entry = e.GetObject("BUFF", i)) buffs.push_back(Buff::FromObject(*entry));
    }
}

void MarkNewPresent() {
    SceneMainField::Get().SetNewGiftFlag(true);
    SceneGiftbox::Get().NoteNewPresent();
}

void ApplyNotices(const PropertyTree& a) {
    if (a.HasKey("IS_NEW_PRESENT") && a.GetString("IS_NEW_PRESENT") == "Y") MarkNewPresent();
    const std::string popup = a.GetString("POPUP");
    if (!popup.empty()) SceneMainField::Get().AddFieldEvent({"popupmsg", {popup}});
}

void ApplyResumeData(const PropertyTree& reply, const PropertyTree& data, TownObject& own) {
    GameStateManager& state = GameStateManager::Get();
    own.ApplyStatusArray(data);
    state.LoadDragons(data, state.ownAccountNo, false);
    for (int32_t i = 0, size = data.GetArraySize("FOBJECT_FOR_ARBEIT"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_FOR_ARBEIT", i);
        if (FieldObjectData* object = row ? own.GetFieldObjectData(ReadServerObjectNumber(*row)) : nullptr)
            object->Load(*row);
    }
    LoadMatingReceipts(data, own);
    const PropertyTree* e = reply.GetObject("E");
    own.npcTownHelpFlag =
        (e && e->HasKey("IS_ARBEITABLE_VORO_TOWN")) ? e->GetBool("IS_ARBEITABLE_VORO_TOWN") : 1;
    if (e) LoadForcedResearchTimes(*e);
    own.messageWallLastNo = data.GetInt("MESSAGE_WALL_LAST_NO");
    state.LoadSocialTowns(data);
    LoadProfileList(data);
    if (SceneMainField* field = GetSceneMainField(); field != nullptr && field->IsShown())
        field->LoadFriendProfileImages();
    if (data.HasKey("IS_NEW_PRESENT") && data.GetString("IS_NEW_PRESENT") == "Y") MarkNewPresent();
    if (data.HasKey("DRAGON_INVENTORY_COUNT"))
        own.dragonInventoryCount = data.GetInt("DRAGON_INVENTORY_COUNT");
}

}  // namespace

int HandleAuthLogin(ServerMessageHandler& handler, PropertyTree& reply, int32_t relogin) {
    std::vector<std::string> keys;
    if (reply.GetKeys(keys) == 0) return -1;
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    // Every later step reads the account data and its account number: without them the reply is
    // damaged and nothing changes.
    const PropertyTree* data = reply.GetObject("D");
    if (!data || data->GetInt("NO") < 0) return -1;
    GameStateManager& state = GameStateManager::Get();
    SetClockFromReply(reply);
    state.visiting = false;
    ReportAnalyticsAccount(*data);
    TakeOwnAccountNumber(data->GetInt("NO"));
    const int32_t isSignup = data->GetInt("IS_SIGNUP");
    SceneMainField::Get().noticePopupPending = false;
    NoticeManager::Get().ParseNoticeList(*data);
    LoadEventMuseumChapters(reply, *data);
    TakeSessionKey(*data);
    LoadLoginAccountState(reply, *data);
    if (TownObject* own = state.GetMyTown()) own->CheckPartsGradeChange();
    RefreshShownFieldHud();
    LoadLoginEvents(*data);
    LoadLoginFeatureFlags(*data);
    ShowTutorial("Title");
    TandrelManager::Get().LoadFriendsList();
    DecidePrologue(isSignup);
    handler.loginCompleted = true;
    SceneTitle::Get().waitingForTap = true;
    EnterGameIfNeeded(relogin);
    SceneGiftbox::Get().ResetGiftLists();
    LoadLoginEventPresents(*data);
    SceneKakaoFriend::Get().ClearFriendData();
    return 0;
}

int HandleAuth1001(ServerMessageHandler&, PropertyTree& reply) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (reply.HasKey("REMAIN_MATING_CNT") && own) own->remainMatingCount = reply.GetInt("REMAIN_MATING_CNT");
    if (reply.HasKey("U") && own) {
        own->level = reply.GetInt("U");
        SceneMainField::Get().AddFieldEvent({"levelup", {std::to_string(own->level)}});
    }
    if (const PropertyTree* q = reply.GetObject("Q")) GameStateManager::Get().LoadQuests(*q, false);
    if (const PropertyTree* e = reply.GetObject("E")) {
        ApplyTownLevelUp(*e);
        ApplyBuffs(*e);
    }
    if (const PropertyTree* a = reply.GetObject("A")) ApplyNotices(*a);
    return 0;
}

int HandleAuthResume(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    SetClockFromReply(reply);
    const PropertyTree* data = reply.GetObject("D");
    if (!data) return 0;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (!own) return -1;
    ApplyResumeData(reply, *data, *own);
    RefreshShownFieldHud();
    RequestFriendVisitList();
    return 0;
}

// The member number goes back to "nobody" (-1), the value the platform login needs to go on to
// the game-server login that the title's automatic login starts.
int HandleAuthWithdrawal(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    if (!reply.HasKey("D")) return 0;
    TandrelManager::Get().memberNo = -1;
    SceneTitle::Get().autoLogin = true;
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->nickname.clear();
    SceneFriendSearch::Get().paging.loaded = false;
    ForgetAccountState();
    // The session of a given-up account must not sign anything more.
    NetworkUnit::Get().SetLoginKey("");
    // Nor send what it queued: a purchase or a request would go out unsigned, and its answer would
    // reach the title.
    NetworkUnit::Get().DropAccountRequests();
    ReplaceScene("Title");
    return 0;
}

void RegisterAuthReplyHandlers() {
    RegisterReplyHandler(ProtocolId::AuthLoginAccount,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 0); });
    RegisterReplyHandler(ProtocolId::AuthLogin,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 0); });
    RegisterReplyHandler(ProtocolId::AuthRelogin,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 1); });
    RegisterReplyHandler(ProtocolId::Auth1001, HandleAuth1001);
    RegisterReplyHandler(ProtocolId::AuthResume, HandleAuthResume);
    RegisterReplyHandler(ProtocolId::AuthWithdrawal, HandleAuthWithdrawal);
}
