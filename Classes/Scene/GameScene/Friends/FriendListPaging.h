#pragma once
// The paging state of one horizontally scrolling player list, and how a reply page is merged into
// it. The screen owns the panel; this decides which entries become units, where, and what the
// panel must do (drop the old one, show the empty-page message).
#include <cstdint>
#include <functional>
#include <vector>

#include "Scene/GameScene/Common/FriendEntry.h"

class PropertyTree;

class FriendListPaging {
public:
    // What a merged page asks of the screen. Unit i of `units` goes at x = (firstIndex + i) × unit width.
    struct Merge {
        bool firstPage = false;         // drop the old panel and start a fresh one
        bool showEmptyMessage = false;  // an empty page on a list already loaded
        bool showPanel = false;         // the panel holds this page's units and is added when missing
        bool fromCache = false;         // the units are the cached first list, not this reply's rows
        int32_t firstIndex = 0;
        std::vector<FriendEntry> units;
    };
    // Reads one element into an entry (the screen adds its own marks and profile registration).
    // Called once per unit taken from the reply, in order.
    using EntryReader = std::function<FriendEntry(const PropertyTree& element)>;

    int32_t shownCount = 0;
    int32_t lastPageAsked = 0;
    int32_t lastPage = 0;
    bool loaded = false;
    bool appending = false;
    bool requesting = false;
    std::vector<FriendEntry> cachedEntries;

    // A reply's "D": merges its page and returns what the screen must place. While no page or
    // search is asked (not appending), an empty tree rebuilds the strip from the cache.
    Merge MergePage(const PropertyTree& data, const EntryReader& read);

    // A next page may be asked: units are shown, pages remain and no request is in flight.
    bool CanAskNextPage() const { return shownCount >= 1 && lastPageAsked < lastPage && !requesting; }
    // The strip was pulled this far (points) past its last unit before the next page is asked.
    static constexpr float kPullPastEnd = 60.0f;
    // Whether a scroll panel's horizontal offset (0 at the first unit, growing as the strip is pulled
    // to the left) is far enough.
    bool IsPulledPastEnd(float scrollOffsetX, float panelWidth, float unitWidth) const {
        return scrollOffsetX >= kPullPastEnd - panelWidth + unitWidth * static_cast<float>(shownCount);
    }
    // The page to ask next, marking the list as appending.
    int32_t BeginNextPage() {
        appending = true;
        return ++lastPageAsked;
    }
    // A new search: it starts again at page 1 and its pages append to what the search replaces.
    int32_t BeginSearch() {
        appending = true;
        lastPageAsked = 1;
        return lastPageAsked;
    }
    // The outcome of sending a page request: only a queued one waits behind "Loading"; a refused
    // one gives its page back, so it is asked again later.
    void OnPageRequest(bool queued, int32_t page) {
        if (queued) {
            requesting = true;
        } else if (lastPageAsked == page && page > 1) {
            --lastPageAsked;
        }
    }
    // A page request the server answered with a failure: the wait ends and a further page gives
    // the failed one back, so it is asked again.
    void OnPageFailed() {
        requesting = false;
        if (appending && lastPageAsked > 1) --lastPageAsked;
    }
    // A search that found nobody: nothing pages on from it, and the wait for it ends.
    void EndSearch() {
        lastPage = 0;
        requesting = false;
    }
    // The list forgets its replies (the recommendation reset).
    void Reset() {
        appending = false;
        loaded = false;
        cachedEntries.clear();
    }
};
