#include "Scene/GameScene/Friends/FriendListPaging.h"

#include "App/PropertyTree.h"

FriendListPaging::Merge FriendListPaging::MergePage(const PropertyTree& data, const EntryReader& read) {
    Merge merge;
    merge.firstPage = !data.HasKey("PAGE") || data.GetInt("PAGE") == 1;
    if (merge.firstPage) shownCount = 0;
    const int32_t rows = data.HasKey("LIST") ? data.GetArraySize("LIST") : 0;
    if (data.HasKey("LIST") && rows <= 0) {
        merge.showEmptyMessage = loaded;
    } else {
        merge.firstIndex = shownCount;
        merge.showPanel = true;
        // The first list after a reset is page 1 of 1: an earlier search's pages never follow it.
        if (!loaded) lastPage = lastPageAsked = 1;
        // A list that asked nothing shows its cache instead of the reply's rows: a loaded one, or one
        // rebuilt from an empty tree (a player added from it left its cache).
        merge.fromCache = !appending && (loaded || !data.HasKey("LIST"));
        if (merge.fromCache) {
            merge.units = cachedEntries;
        } else if (!loaded) {
            for (int32_t i = 0; i < rows; ++i) {
                const PropertyTree* element = data.GetObject("LIST", i);
                if (element == nullptr) continue;
                merge.units.push_back(read(*element));
                FriendEntry::Append(cachedEntries, merge.units.back());
            }
        } else {
            for (int32_t i = 0; i < rows; ++i) {
                if (const PropertyTree* element = data.GetObject("LIST", i))
                    merge.units.push_back(read(*element));
            }
        }
    }
    // Units placed, not rows received: a damaged row or a rebuild from the cache moves the next
    // page's units just as far as what stands on screen.
    shownCount += static_cast<int32_t>(merge.units.size());
    requesting = false;
    loaded = true;
    return merge;
}
