/*
 * Works out what a request with a lost reply gave by comparing two snapshots of the own town.
 * KeepLost takes the first, along with the level and the reply count; SettleAfterLogin takes the
 * second once a login has been read, and CanTellApart decides whether the difference may be shown.
 * The count of losses since the last login steers this: a second loss drops the snapshot and
 * blocks new ones until Forget resets the count.
 */
#include "State/LostRequestKeeper.h"

#include <limits>
#include <utility>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"
#include "State/TownObject.h"

namespace {
// A login, a relogin or a resume reads the town and changes nothing the store keeps.
bool ChangesNothingKept(int32_t messageId) {
    return messageId == ProtocolId::AuthLoginAccount || messageId == ProtocolId::AuthLogin ||
           messageId == ProtocolId::AuthResume || messageId == ProtocolId::AuthRelogin;
}
}  // namespace

int32_t LostRequestKeeper::Outcome::RequestNumber(std::string_view key) const {
    PropertyTree tree;
    if (body.empty() || !tree.Parse(body) || !tree.HasKey(key)) return -1;
    const int64_t number = tree.GetInt64(key);
    // The range is checked on the 64-bit value, before narrowing: 4294967297 would otherwise be
    // cut to 1 and name a different object.
    return number >= 0 && number <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(number) : -1;
}

std::vector<TownHoldings::Change> LostRequestKeeper::Outcome::Gains() const {
    std::vector<TownHoldings::Change> gains;
    for (const TownHoldings::Change& change : changes) {
        if (change.count > 0) gains.push_back(change);
    }
    return gains;
}

void LostRequestKeeper::Outcome::FloatCurrencyGains() const {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    for (const TownHoldings::Change& gain : Gains()) {
        if (gain.kind == OBJECT_KIND_CURRENCY) own->ApplyCurrencyReward(gain.id, gain.count, -1);
    }
}

LostRequestKeeper& LostRequestKeeper::Get() {
    static LostRequestKeeper keeper;
    return keeper;
}

void LostRequestKeeper::RegisterShow(int32_t messageId, Show show) {
    if (show) {
        shows_[messageId] = std::move(show);
    } else {
        shows_.erase(messageId);
    }
}

void LostRequestKeeper::KeepLost(int32_t messageId, std::string body) {
    // Leaves before the count goes up, so a relogin that is itself lost does not spoil the
    // snapshot the next relogin is compared with.
    if (ChangesNothingKept(messageId)) return;
    // A second request lost before the login could have changed the same purses: neither is told.
    if (++lostSinceLogin_ > 1 || !shows_.contains(messageId)) {
        // The count has gone up even for a kind no folder shows, so an unshown loss followed by a
        // shown one makes 2 and nothing is kept.
        kept_.reset();
        return;
    }
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    // Values are stored rather than the town's pointer, because the login rebuilds the own town.
    kept_ = Kept{messageId, std::move(body), ServerMessageHandler::Get().RepliesDispatched(), own->level,
                 TownHoldings::Of(*own)};
}

bool LostRequestKeeper::CanTellApart(const LoginReply& login, const TownObject& own) const {
    // kept_ is tested first, as everything below dereferences it.
    if (!kept_ || login.relogin == 0 || lostSinceLogin_ != 1) return false;
    if (own.level != kept_->level || login.data.GetArraySize("EVENT_PRESENTS") > 0) {
        LogPrintf(
            "The relogin brings a level or presents beside the lost request %d: what it gave is not shown\n",
            kept_->messageId);
        return false;
    }
    // A reply taken between the loss and the relogin brought its own changes (and a status array
    // that may already count the lost request's): the difference would not be the request's alone.
    if (ServerMessageHandler::Get().ReplyInHand() != kept_->repliesBefore + 1) {
        LogPrintf("A reply came between the lost request %d and the relogin: what it gave is not shown\n",
                  kept_->messageId);
        return false;
    }
    return true;
}

void LostRequestKeeper::SettleAfterLogin(const LoginReply& login) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr && CanTellApart(login, *own)) {
        // The older holdings go first, so a positive count is a gain. The body can be moved out
        // because Forget drops kept_ below.
        Outcome outcome{kept_->messageId, std::move(kept_->body),
                        TownHoldings::Compare(kept_->holdings, TownHoldings::Of(*own))};
        // Looked up again, since the folder may have taken its show away after the loss.
        const auto show = shows_.find(outcome.messageId);
        if (show != shows_.end() && !outcome.Gains().empty()) show->second(outcome);
    }
    // Runs after every login, shown or not: a count left at 1 would make the next loss look like a
    // second one.
    Forget();
}

void LostRequestKeeper::Forget() {
    kept_.reset();
    lostSinceLogin_ = 0;
}
