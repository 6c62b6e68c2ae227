#pragma once
// The game server's friend visits: friend/visit {"a"} answers with the visited account's town as
// the store holds it (its number, level, name, field objects, dragons, researches and tiles), the
// rest of the visit (work and mating offers) as the fixture has it. A town the store does not hold
// (the non-player towns) is the fixture's.
#include <string>

#include "GameDesk.h"
#include "TownStore.h"

namespace server {
class FriendDesk : public GameDesk {
public:
    explicit FriendDesk(TownStore& town) : town_(town) {}

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "friend" && action == "visit";
    }
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;

private:
    TownStore& town_;
};
}  // namespace server
