#pragma once
// The rubies that finish a running timer at once (a harvest, a research, an egg, a mating rest, the
// laboratory's cool-down), and how a request's declared price is judged against them. Every desk
// that sells such a finish prices it here, under the client's rule, so the price on the player's
// screen is the one the server takes.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace server {

// The seconds per ruby of an "..._UNLOCK_WEIGHT_MINUTE" value, as the client keeps it (minutes x 60);
// a weight of 0 stays 0, which prices every running timer at 1.
int64_t FinishUnitOfWeight(int64_t minutes);

// One ruby per started unit of the seconds left; 1 while a timer runs under a unit of 0 or less (a
// constants table without the weight); nothing once it is over.
int64_t RubiesToFinish(int64_t secondsLeft, int64_t secondsPerRuby);

enum class FinishPriceVerdict { kAgrees, kNothingLeft, kChanged };

// The declared price against the timers' price now and their price a few seconds earlier (the
// client worked its price out as the request left, a moment before it arrived): never less than the
// price now. kNothingLeft when every timer is over.
FinishPriceVerdict JudgeFinishPrice(std::initializer_list<int64_t> secondsLeft, int64_t secondsPerRuby,
                                    int64_t declared);

// The refusal of a finish whose price did not agree, naming its reason for the player.
std::string FinishPriceRefusal(FinishPriceVerdict verdict);

}  // namespace server
