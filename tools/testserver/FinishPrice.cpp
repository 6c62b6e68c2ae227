/*
 * Prices the immediate end of running timers in rubies and judges a declared price against a
 * narrow range, from the price now up to the price a few seconds ago.
 */
#include "FinishPrice.h"

#include "ServerJson.h"

namespace server {
namespace {
// How much older than its arrival a declared price may be.
constexpr int64_t kPriceSkewSeconds = 5;
constexpr int64_t kSecondsPerMinute = 60;
// Server messages (the client shows the text under D.MSG with the status).
constexpr int kFinishNothingLeft = -7101;
constexpr int kFinishPriceChanged = -7102;
}  // namespace

int64_t FinishUnitOfWeight(int64_t minutes) { return minutes * kSecondsPerMinute; }

int64_t RubiesToFinish(int64_t secondsLeft, int64_t secondsPerRuby) {
    if (secondsLeft <= 0) return 0;
    if (secondsPerRuby <= 0) return 1;
    // Rounds up: with 60 seconds per ruby, 60 seconds left give 59 / 60 + 1 = 1 and 61 give 60 /
    // 60 + 1 = 2.
    return (secondsLeft - 1) / secondsPerRuby + 1;
}

FinishPriceVerdict JudgeFinishPrice(std::initializer_list<int64_t> secondsLeft, int64_t secondsPerRuby,
                                    int64_t declared) {
    int64_t priceNow = 0;
    int64_t priceBefore = 0;
    // Each timer is rounded up on its own before the sum. One timer with 58 seconds left at 60 per
    // ruby costs 1 now and 2 for 63 seconds, so 1 and 2 both agree.
    for (const int64_t left : secondsLeft) {
        priceNow += RubiesToFinish(left, secondsPerRuby);
        priceBefore += RubiesToFinish(left + kPriceSkewSeconds, secondsPerRuby);
    }
    if (priceNow <= 0) return FinishPriceVerdict::kNothingLeft;
    return declared >= priceNow && declared <= priceBefore ? FinishPriceVerdict::kAgrees
                                                           : FinishPriceVerdict::kChanged;
}

std::string FinishPriceRefusal(FinishPriceVerdict verdict) {
    return verdict == FinishPriceVerdict::kNothingLeft
               ? ServerMessageReply(kFinishNothingLeft, "时间已到，无需再付红宝石。")
               : ServerMessageReply(kFinishPriceChanged, "完成的价格已经变了，请再看一下。");
}

}  // namespace server
