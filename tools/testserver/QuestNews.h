#pragma once
// What an action did to the account's open quests, told in its reply as the client reads it ("Q"):
// the quests it opened ("N") and the condition counts it moved ("P", COND1 and COND2), beside an
// empty "E". The counts move in the store (QuestCounter, QuestDesk); without "Q" the client would
// see them only at its next login. A quest that was paid off and left the open quests is not told:
// the client takes it off itself.
#include <map>
#include <vector>

#include "GameStore.h"

struct cJSON;

namespace server {
class QuestNews {
public:
    using OpenQuests = std::map<int, std::vector<int>>;  // quest id -> its condition counts

    explicit QuestNews(GameStore& store) : store_(store) {}

    // The account's open quests as the store holds them now, inside the action's transaction.
    OpenQuests Read(int account) const;
    // Puts "Q" into a successful reply when the open quests differ from `before`; a reply that
    // already carries one (a test's) keeps it.
    void Put(int account, const OpenQuests& before, cJSON* reply) const;

private:
    GameStore& store_;
};
}  // namespace server
