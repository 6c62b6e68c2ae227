#pragma once
// The start-up notices: the list the login reply announces, cached in notices.dat with each
// notice's "closed for today" date, their images fetched one at a time into Caches, and the choice
// of the next notice due on the town field.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Network/LowSpeedLimit.h"
#include "Scene/GameScene/Common/NoticeEntry.h"

class PropertyTree;

class NoticeManager {
public:
    static constexpr const char* kFileName = "notices.dat";
    static constexpr int64_t kMaxImageBytes = 4 * 1024 * 1024;
    // The largest cache file read: a list of at most a hundred notices, each a line with its
    // address and text, is far smaller; a larger file is damaged and emptied unread.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
    // Game-server lists are short: a login reply's list is read up to this many notices, and a
    // cache of more lines is damaged.
    static constexpr int32_t kMaxNotices = 100;
    // The notice day turns at 07:00 local time, for closing and for choosing alike.
    static constexpr int64_t kDayStartSeconds = 7 * 3600;
    static constexpr LowSpeedLimit kImageLowSpeed{512, 30};

    static NoticeManager& Get();
    // Made by the start-up: loads the cache and starts fetching missing images.
    static void Create();

    NoticeManager();

    void Load();
    void Save() const;
    // Rebuilds the list from the login reply's data object.
    void ParseNoticeList(const PropertyTree& data);
    void DownloadImages();
    NoticeEntry GetNextNotice();
    void MarkShown(int32_t id);
    void CloseForToday(int32_t id);
    void AddIfNew(const NoticeEntry& entry);

    const std::vector<NoticeEntry>& Entries() const { return list_; }
    bool Fetching() const { return fetching_; }

private:
    NoticeEntry* Find(int32_t id);
    void OnImageFetched(int32_t id, const std::string& url, bool ok);

    std::vector<NoticeEntry> list_;
    bool fetching_ = false;
};

// Today's notice date: the local date of now minus seven hours.
int32_t NoticeDay(int64_t unixSeconds);
