// The friend screen's invitation tab: game-service friends who do not play yet, each invitable again
// only after a cool-down of whole days, and the invitation event's progress.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "UI/UIScrollablePanel.h"

namespace kakao_friend_invites {
constexpr int64_t kInviteSecondsPerDay = 86400;
constexpr size_t kRewardTextLimit = 127;
// Invitation times are server seconds; anything outside this range is a damaged value.
constexpr double kInviteMaxServerSeconds = 4102444800.0;  // 2100-01-01

// Event tuning values come from the data tables; the fallback stands in while no data manager
// exists or the key is absent.
int32_t Constant(const char* key, int32_t fallback) {
    const DataManager* data = GetDataManager();
    return data != nullptr ? data->GetConstantOr(key, fallback) : fallback;
}

}  // namespace kakao_friend_invites

// Builds one pass of the invitation strip. A tree with the time list throws the old strip away and
// starts over; a later pass extends the standing strip from start. With 120 candidates, starts of
// 0, 50 and 100 build units 0-49, 50-99 and 100-119. Other tabs ignore the call.
void SceneKakaoFriend::BuildInviteList(const PropertyTree& tree, int32_t start) {
    using namespace kakao_friend_invites;
    if (currentTab != kInviteTab) return;
    if (const PropertyTree* times = tree.GetObject("KAKAO_INVITE_LIST")) {
        inviteShownCount = 0;
        DropPanel(invitePanel);
        inviteTimes.clear();
        std::vector<std::string> keys;
        times->GetKeys(keys);
        for (const std::string& key : keys) {
            const double time = times->GetDouble(key);
            // The range is checked before the cast because converting a NaN or an out-of-range
            // double to an integer is undefined in C++. A candidate whose time is dropped here
            // counts as not yet invited.
            if (std::isfinite(time) && std::fabs(time) <= kInviteMaxServerSeconds)
                inviteTimes[key] = static_cast<int64_t>(time);
        }
        invitesToday = 0;
    }
    const std::vector<TandrelManager::InviteCandidate>& candidates = TandrelManager::Get().inviteCandidates;
    const auto total = static_cast<int32_t>(candidates.size());
    if (invitePanel != nullptr) {
        // A standing strip already holds the units from index 0, so start 0 would add them twice;
        // a start at or past the end has nothing to build.
        if (start == 0 || start >= total) return;
    } else {
        invitePanel = MakeListPanel("InviteScrollPanel_KakaoFriend");
        if (invitePanel == nullptr) return;
    }
    // Replies without the count keep the last known one, so the progress does not fall back to
    // zero on a plain rebuild.
    if (tree.HasKey("EVENT_INVITE_COUNT")) eventInviteCount = tree.GetInt("EVENT_INVITE_COUNT");
    UpdateInviteRewards();
    const int32_t end = std::min(total, start + kInviteUnitsPerPass);
    const int64_t now = GetServerTimeSeconds();
    // Today's invitations are counted over every candidate, not only the units of this pass.
    invitesToday = 0;
    for (const TandrelManager::InviteCandidate& candidate : candidates) {
        const auto time = inviteTimes.find(candidate.playerId);
        // "Today" is a span of 86400 seconds around now, not a calendar day. The absolute
        // difference also counts a time slightly ahead of this clock.
        if (time != inviteTimes.end() && std::llabs(now - time->second) < kInviteSecondsPerDay)
            ++invitesToday;
    }
    for (int32_t i = start; i < end; ++i) {
        const TandrelManager::InviteCandidate& candidate = candidates[static_cast<size_t>(i)];
        bool allowed = true;
        // Integer division counts full days and the comparison is strict. With a cool-down of 31,
        // 2764799 seconds give 31 and stay blocked, while 2764800 seconds give 32 and are allowed.
        // A candidate without a recorded time is allowed at once.
        if (const auto time = inviteTimes.find(candidate.playerId); time != inviteTimes.end())
            allowed = (now - time->second) / kInviteSecondsPerDay > inviteCooldownDays;
        std::unique_ptr<UIElement> made = MakeUnitFromModel("InviteUnit_KakaoFriend");
        auto* unit = dynamic_cast<UIPanel*>(made.get());
        if (unit == nullptr) continue;
        unit->SetRender(true);
        if (UIElement* name = unit->GetChild("friend_name")) name->SetText(candidate.displayName);
        UIElement* button = unit->GetChild("invitefriend");
        if (UIElement* disabled = button != nullptr ? button->GetChild("disabled") : nullptr)
            disabled->SetRender(candidate.cannotInvite || !allowed);
        // The position comes from the candidate's index, not from a count of built units, so later
        // passes line up with earlier ones and a unit that could not be made leaves its place
        // empty.
        unit->SetPosition(i * static_cast<int32_t>(unit->GetWidth()), 0);
        inviteUnitWidth = static_cast<int32_t>(unit->GetWidth());
        inviteUnitHeight = static_cast<int32_t>(unit->GetHeight());
        if (button != nullptr) button->SetName("invitefriend_" + candidate.playerId);
        // OnInviteSent finds the unit again by this name, so prefix and player id must match on
        // both sides.
        unit->SetName("Slot_FriendInvite_" + candidate.playerId);
        unit->SetTag("InviteUnit_KakaoFriend");
        // Ownership moves to the panel here, so the unit is set up completely before this call.
        invitePanel->AddChild(std::move(made), true);
        if (candidate.pictureUrl.empty()) continue;
        // A picture on hand is requested right away; the others wait in the queue so that a long
        // list does not ask for them all at once.
        if (ProfileImageManager::Get().IsPortraitOnHand(candidate.pictureUrl)) {
            ProfileImageManager::Get().RequestKakaoProfileImage(candidate.playerId, candidate.pictureUrl);
        } else {
            inviteImageQueue.push_back({candidate.playerId, candidate.pictureUrl});
        }
    }
    // Counts candidates handled, including any whose unit was skipped, so a pass that starts here
    // neither repeats nor misses one.
    inviteShownCount = end;
    if (UIElement* arrow = invitePanel->GetChild("arrow_r")) {
        const bool more = inviteShownCount < total;
        arrow->SetRender(more);
        // The arrow stands just behind the last unit, centred on the unit's height. With 50 units
        // of width 200 it sits at x 10000.
        if (more)
            arrow->SetPosition(inviteUnitWidth * inviteShownCount,
                               static_cast<int32_t>((inviteUnitHeight - arrow->GetHeight()) * 0.5f));
    }
    // Loaded once after the units and the arrow are in place, not once per unit.
    invitePanel->Load();
    inviteListLoaded = true;
}

// Shows the event's progress as text and lights each reward picture whose threshold is reached.
// With the fallback thresholds 15, 20 and 30, a count of 20 shows the first two pictures and hides
// the third.
void SceneKakaoFriend::UpdateInviteRewards() {
    using namespace kakao_friend_invites;
    if (inviteTabPanel == nullptr) return;
    const int32_t max = Constant("KAKAO_INVITE_MAX", 30);
    if (UIElement* text = inviteTabPanel->GetChild("OutGame_KakaoFriend"))
        text->SetText(
            FormatTextLimited(kRewardTextLimit, ::GetText("SceneKakaoFriend", 17), eventInviteCount, max));
    const char* images[] = {"KakaoInviteRewardImg1", "KakaoInviteRewardImg2", "KakaoInviteRewardImg3"};
    const int32_t counts[] = {Constant("KAKAO_INVITE_REWARD_IMAGE_COUNT1", 15),
                              Constant("KAKAO_INVITE_REWARD_IMAGE_COUNT2", 20),
                              Constant("KAKAO_INVITE_REWARD_IMAGE_COUNT3", 30)};
    for (size_t i = 0; i < 3; ++i) {
        if (UIElement* image = inviteTabPanel->GetChild(images[i]))
            image->SetRender(eventInviteCount >= counts[i]);
    }
}

// Follows up an accepted invitation for invitingPlayerId, which must still name the invited
// player. It updates the tab's state first, then composes and sends the message.
void SceneKakaoFriend::OnInviteSent() {
    using namespace kakao_friend_invites;
    UIElement* unit =
        invitePanel != nullptr ? invitePanel->GetChild("Slot_FriendInvite_" + invitingPlayerId) : nullptr;
    UIElement* button = unit != nullptr ? unit->GetChild("invitefriend") : nullptr;
    if (UIElement* disabled = button != nullptr ? button->GetChild("disabled") : nullptr)
        disabled->SetRender(true);
    ++invitesToday;
    inviteTimes.try_emplace(invitingPlayerId, GetServerTimeSeconds());
    // The empty tree carries no new times. A standing strip is left alone; without one, the first
    // pass is built and today's count is taken afresh from the recorded times.
    BuildInviteList(PropertyTree(), 0);
    TandrelManager& platform = TandrelManager::Get();
    const std::string sender = platform.nickname;
    const DataManager* data = GetDataManager();
    std::string text;
    if (data != nullptr && !data->inviteMessages.empty()) {
        // The cast to an unsigned type precedes the modulo, and the emptiness check above rules
        // out a division by zero.
        text = data->inviteMessages[static_cast<size_t>(std::rand()) % data->inviteMessages.size()];
    } else {
        // The fallback puts the sender's name in front itself; both texts are joined with "|" as
        // the alternatives to pick from.
        text = sender + PickRandomAlternative(::GetText("SceneKakaoFriend", 13) + "|" +
                                              ::GetText("SceneKakaoFriend", 14));
    }
    text = ReplaceAll(text, "<SENDER>", sender);
    std::string receiver;
    for (const TandrelManager::InviteCandidate& candidate : platform.inviteCandidates) {
        if (candidate.playerId == invitingPlayerId) receiver = candidate.displayName;
    }
    // With no matching candidate, or one without a display name, the placeholder stays in the text
    // instead of becoming a blank.
    if (!receiver.empty()) text = ReplaceAll(text, "<RECEIVER>", receiver);
    platform.SendInviteMessage(text);
    // The readouts are reached only while the field is held and the town is shown; the order of
    // the tests matters, as town() is asked only after held().
    if (field_->held() && field_->town().IsShown()) field_->readouts().RefreshResourcePanel();
}
