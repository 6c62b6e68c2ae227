#pragma once
// A request whose reply never came (the transport gave it up, or the reply could not be read) may
// still have been made by the store: a key charged and its box opened, a finish paid and its yield
// booked. Retry logs in again and brings the town as the store keeps it, but the reply that would
// have shown what the request gave is gone, and the request is never sent again. So the own town's
// holdings are kept when such a request is given up; once the Retry's relogin has been read, the two
// are compared, and the folder that shows that kind of request shows what the store gave.
//
// Only a comparison that can be the lost request's alone is shown: the relogin (which the server
// answers for the same account only) is the first reply after the loss, no other request was lost
// beside it, the town's level is the same (a level's bonus is the level-up's to show) and the relogin
// brings no event presents (their currencies come with its status array). Otherwise, or
// when the store gave nothing (the request never reached it), nothing extra is shown.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "State/TownHoldings.h"

struct LoginReply;
class TownObject;

class LostRequestKeeper {
public:
    struct Outcome {
        int32_t messageId = 0;
        std::string body;  // the request's body as it went
        std::vector<TownHoldings::Change> changes;
        // The number under the key in the request's body (an object's, a dragon's): -1 without one, or
        // for one outside 0 .. the largest 32-bit number.
        int32_t RequestNumber(std::string_view key) const;
        // The changes the town gained by (count above 0).
        std::vector<TownHoldings::Change> Gains() const;
        // Hands each currency gained to the field's reward floats, as a reply's currency reward is.
        void FloatCurrencyGains() const;
    };
    using Show = std::function<void(const Outcome& outcome)>;

    static LostRequestKeeper& Get();

    // The folder that shows a kind of request registers how its lost reply's gains are shown; a kind
    // no folder shows is not kept. An empty show takes the kind's away.
    void RegisterShow(int32_t messageId, Show show);
    // The transport gave a request up. The own town's holdings are kept when it is the first request
    // lost since the last login and a folder shows its kind; a login or resume lost changes nothing
    // the store keeps and is passed over.
    void KeepLost(int32_t messageId, std::string body);
    // A login reply has been read whole: a relogin that can tell what the lost request gave shows it.
    // Every login ends what was kept.
    void SettleAfterLogin(const LoginReply& login);
    // The account changes: what was kept is not the next player's.
    void Forget();
    bool IsKeeping() const { return kept_.has_value(); }

private:
    struct Kept {
        int32_t messageId = 0;
        std::string body;
        uint64_t repliesBefore = 0;  // replies dispatched when it was lost
        int32_t level = 0;
        TownHoldings holdings;
    };
    bool CanTellApart(const LoginReply& login, const TownObject& own) const;

    std::map<int32_t, Show> shows_;
    std::optional<Kept> kept_;
    int32_t lostSinceLogin_ = 0;
};
