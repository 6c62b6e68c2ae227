#include "Scene/GameScene/Field/FieldAccountHooks.h"

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "Network/ScreenRoles.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldShareButtons.h"
#include "Scene/GameScene/Field/FieldTownScreenCalls.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"
#include "State/RewardEventText.h"
#include "State/SceneCalls.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// The field the scene manager holds, when it is on show; null otherwise. The hooks last the whole
// run, so they look the field up on each call and never make it.
SceneMainField* ShownField() {
    SceneMainField* field = GetSceneMainField();
    return field != nullptr && field->IsShown() ? field : nullptr;
}

// The field's HUD shows the own town's "T" values; only a field on show is refreshed (it refreshes
// itself when it opens).
void RefreshShownFieldHud() {
    if (SceneMainField* field = ShownField()) field->RefreshResourcePanel();
}

void ObserveAccountNotices() {
    ObserveAccountNotice(AccountNotice::LevelUp, [](const std::string& level) {
        SceneMainField::Get().EventQueue().Add({"levelup", {level}});
    });
    ObserveAccountNotice(AccountNotice::NewPresent, [](const std::string&) {
        SceneMainField::Get().Marks().Set(FieldMarks::kNewGift, true);
    });
    ObserveAccountNotice(AccountNotice::PopupMessage, [](const std::string& text) {
        SceneMainField::Get().EventQueue().Add({"popupmsg", {text}});
    });
    ObserveAccountNotice(AccountNotice::FriendProfilesLoaded, [](const std::string&) {
        if (SceneMainField* field = ShownField()) field->ProfileImages().LoadFriendProfileImages();
    });
    ObserveAccountNotice(AccountNotice::TownResumed, [](const std::string&) { RefreshShownFieldHud(); });
    // The HUD's town plate shows the new name at once (a hidden field writes it when next built).
    ObserveAccountNotice(AccountNotice::TownNameChanged, [](const std::string&) {
        if (SceneMainField* field = GetSceneMainField()) field->Hud().RefreshTownName();
    });
}

void NoteIntro(const LoginReply&) {
    SceneMainField::Get().StartFlags().SetIntroPending(GameStateManager::Get().prologuePending);
}

void StartFirstQuest(const LoginReply&) {
    if (TutorialHasActionType("FirstQuestNotComplete", 1))
        SceneMainField::Get().Quests().Start(TutorialCurrentId());
}

// Event presents as field events, or the new-present mark when the present inventory is on.
void LoadEventPresents(const LoginReply& login) {
    const PropertyTree& data = login.data;
    if (FeatureManager::IsEnable(FeatureManager::kPresentInventory)) {
        if (data.HasKey("IS_NEW_PRESENT") && data.GetString("IS_NEW_PRESENT") == "Y")
            SceneMainField::Get().Marks().Set(FieldMarks::kNewGift, true);
        return;
    }
    if (data.GetArraySize("EVENT_PRESENTS") < 1 || !data.GetObject("EVENT_PRESENTS", 0)) return;
    RewardEventGroups groups;
    for (int32_t i = 0, size = data.GetArraySize("EVENT_PRESENTS"); i < size; ++i) {
        const PropertyTree* present = data.GetObject("EVENT_PRESENTS", i);
        if (!present) continue;
        RewardEventGroup& group = groups[present->GetInt("EVENT_PRESENT_TASK_ID")];
        group.name = present->GetString("NAME");
        group.AddReward(present->GetObject("REWARD"));
    }
    QueueRewardEvents(groups);
}

}  // namespace

void RegisterFieldAccountHooks() {
    RegisterLoginReplyPart(LoginReplyPart::FieldHud, [](const LoginReply&) { RefreshShownFieldHud(); });
    RegisterLoginReplyPart(LoginReplyPart::FieldIntro, NoteIntro);
    RegisterLoginReplyPart(LoginReplyPart::FirstQuest, StartFirstQuest);
    RegisterLoginReplyPart(LoginReplyPart::EventPresents, LoadEventPresents);
    AddAccountStateForgetter([] {
        SceneMainField& field = SceneMainField::Get();
        field.ForgetAccount();
        field.FriendList().ForgetFriendLists();
        TownRewardManager::Get().ClearRewards();
    });
    ObserveAccountNotices();
    TownScreenCalls::Install(std::make_unique<FieldTownScreenCalls>(FieldFeatureLinks::Finder()));
    SetScreenOfRole(ScreenRole::TownField, kMainFieldSceneName);
    TandrelPlatformIOS::SetShareEndedCall(ShowFieldShareButtons);
}
