#pragma once
// The game server's gift box: inven/present_list and inven/kakao_list page the fixtures' lists by
// the cursor n (the rows after the row numbered n, ten at a time; a page past the end has no list
// key; a row's "RECEIVED_AGO" becomes its "RECEIVE_DATE", that many seconds before the request), and
// the accept and remove actions change what the account's later pages hold. Taking a
// present answers with its reward nested under "OBJECT_KIND" (a dragon also with the lair list),
// books currency on the ledger and reports the status array; a present already taken is -2, one
// that is gone -1. A friend gift taken leaves the list.
// It also keeps the message walls: msgwall/list pages a wall twenty rows at a time, the messages
// posted through msgwall/send_msg first (newest first), then the fixture's rows that were not
// deleted; a fixture row's "WRITTEN_AGO" becomes its "TIMESTAMP", and the fixture's "WRITERS" give
// a posting account its level, profile and master dragon. msgwall/delete removes a message from the
// deleter's own wall (-1 when it is not there).
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"

struct cJSON;

namespace server {
class GiftDesk : public GameDesk {
public:
    static constexpr int kPageRows = 10;
    static constexpr int kWallPageRows = 20;

    GiftDesk(const std::string& root, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;

private:
    struct Taken {
        std::set<int> accepted;  // presents
        std::set<int> removed;   // presents deleted, friend gifts taken
    };

    std::string Page(const std::string& fixture, const char* key, int cursor, const Taken& taken);
    std::string AcceptPresent(int account, int presentNo);
    std::string TakeFriendGift(int account, int giftNo);

    struct Wall {
        std::vector<std::string> posted;  // rows as JSON text, newest first
        std::set<int> deleted;
        int lastNo = 0;
    };

    std::string WallPage(int wallAccount, int page, const std::string& fixture);
    std::string PostMessage(int account, const cJSON* request);
    std::string DeleteMessage(int account, const cJSON* request);
    std::string WallReply(int account, const std::string& action, const std::string& body);

    std::string root_;
    AccountLedger& ledger_;
    std::mutex mutex_;
    std::map<int, Taken> presents_;     // account -> its presents' changes
    std::map<int, Taken> friendGifts_;  // account -> its friend gifts' changes
    std::map<int, Wall> walls_;         // wall owner's account -> messages posted and deleted
};
}  // namespace server
