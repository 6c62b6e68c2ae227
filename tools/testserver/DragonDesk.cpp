#include "DragonDesk.h"

#include <algorithm>
#include <cstdlib>

#include "ServerJson.h"

namespace server {
namespace {
constexpr int kCashCurrency = 1;
constexpr int kInventorySlotRubies = 10;  // the sample constants' DRAGON_INVENTORY_EXPAND_RUBY
constexpr int kDragonRefused = -1;        // no rubies for the slot, no such ball or stored dragon

std::string Refused() { return "{\"S\":" + std::to_string(kDragonRefused) + "}"; }
}  // namespace

DragonDesk::DragonDesk(const std::string& root, AccountLedger& ledger) : ledger_(ledger) {
    const Json login = ReadLoginFixture(root);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
    const cJSON* ball = nullptr;
    cJSON_ArrayForEach(ball, cJSON_GetObjectItemCaseSensitive(data, "DRAGON_BALL")) {
        if (cJSON_IsNumber(ball)) loginBalls_[std::atoi(ball->string)] = ball->valueint;
    }
    const cJSON* dragon = nullptr;
    cJSON_ArrayForEach(dragon, cJSON_GetObjectItemCaseSensitive(data, "DRAGON_IN_INVENTORY")) {
        loginStoredDragons_.push_back(JsonInt(dragon, "NO"));
    }
}

bool DragonDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "dragon" && (action == "master" || action == "get_dragoninven" || action == "add_dragoninven" ||
                                    action == "change_ball" || action == "sell_dragoninven");
}

std::string DragonDesk::ChangeBall(int account, int ballId, const std::string& fixture) {
    const auto held = loginBalls_.find(ballId);
    int& used = ballsUsed_[account][ballId];
    if (held == loginBalls_.end() || used >= held->second) return Refused();
    ++used;
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutNumber(data, "DRAGON_BALL_COUNT", held->second - used);
    return PrintJson(reply.get());
}

std::string DragonDesk::SellStored(int account, int dragonNo, const std::string& fixture) {
    std::vector<int>& sold = dragonsSold_[account];
    const bool stored =
        std::find(loginStoredDragons_.begin(), loginStoredDragons_.end(), dragonNo) != loginStoredDragons_.end();
    if (!stored || std::find(sold.begin(), sold.end(), dragonNo) != sold.end()) return Refused();
    sold.push_back(dragonNo);
    return fixture;
}

std::string DragonDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    std::lock_guard lock(mutex_);
    if (action == "change_ball") return ChangeBall(account, JsonInt(request.get(), "b"), fixture);
    if (action == "sell_dragoninven") return SellStored(account, JsonInt(request.get(), "n"), fixture);
    if (action == "add_dragoninven") {
        if (!ledger_.Holds(account, kCashCurrency, kInventorySlotRubies)) return Refused();
        ledger_.Spend(account, kCashCurrency, kInventorySlotRubies);
        return ledger_.WithStatus(account, fixture);
    }
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    const int dragonNo = JsonInt(request.get(), "n");
    if (action == "master") {
        PutNumber(data, "DRAGON_NO", dragonNo);
    } else {
        PutNumber(cJSON_GetObjectItemCaseSensitive(data, "DRAGON_INFO"), "NO", dragonNo);
        cJSON* object = cJSON_GetObjectItemCaseSensitive(data, "FOBJECT_INFO");
        PutNumber(object, "DRAGON_NO", dragonNo);
        PutNumber(object, "POS_X", JsonInt(request.get(), "x"));
        PutNumber(object, "POS_Y", JsonInt(request.get(), "y"));
        PutNumber(object, "DIR", JsonInt(request.get(), "d"));
    }
    return PrintJson(reply.get());
}
}  // namespace server
