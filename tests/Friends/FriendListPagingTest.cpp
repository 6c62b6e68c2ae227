// The friend lists' entries and paging: how a LIST element becomes an entry (fresh every row), the
// friend screen's marks, and how reply pages merge into a list already on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Common/FriendEntry.h"
#include "Scene/GameScene/Friends/FriendListPaging.h"
#include "State/StateTestSupport.h"

namespace {

// Trees are not copied: each parsed reply lives on the heap.
std::unique_ptr<PropertyTree> FriendPagingTree(const std::string& json) {
    auto tree = std::make_unique<PropertyTree>();
    EXPECT_TRUE(tree->Parse(json)) << json;
    return tree;
}

// A LIST element naming only its account.
std::string FriendPagingRow(int account) {
    return R"({"ACCOUNT_NO":)" + std::to_string(account) +
           R"(,"TOWN_LEVEL":4,"TANDREL_INFO":{"NickName":"p)" + std::to_string(account) + R"("}})";
}

std::string FriendPagingPage(const std::string& pageKey, const std::vector<int>& accounts) {
    std::string list;
    for (int account : accounts) list += (list.empty() ? "" : ",") + FriendPagingRow(account);
    return "{" + pageKey + R"("LIST":[)" + list + "]}";
}

std::vector<int> FriendPagingAccounts(const std::vector<FriendEntry>& entries) {
    std::vector<int> accounts;
    for (const FriendEntry& entry : entries) accounts.push_back(entry.accountNo);
    return accounts;
}

FriendListPaging::Merge FriendPagingMerge(FriendListPaging& list, const std::string& json) {
    return list.MergePage(*FriendPagingTree(json),
                          [](const PropertyTree& row) { return FriendEntry::Read(row); });
}

class FriendListPagingTest : public StateTest {};

TEST_F(FriendListPagingTest, EachRowStartsFromAFreshEntry) {
    const auto first =
        FriendPagingTree(R"({"ACCOUNT_NO":7,"TOWN_LEVEL":12,"TANDREL_INFO":{"NickName":"米娅"},)"
                         R"("MASTER_DRAGON":{"RACE":1,"LEVEL":1,"COSTUME01":31,"COSTUME12":44}})");
    const FriendEntry dragonRow = FriendEntry::Read(*first);
    EXPECT_EQ(dragonRow.accountNo, 7);
    EXPECT_EQ(dragonRow.townLevel, 12);
    EXPECT_EQ(dragonRow.nickname, "米娅");
    EXPECT_EQ(dragonRow.dragonRace, 1);
    EXPECT_TRUE(dragonRow.dragonIsHatchling);
    EXPECT_EQ(dragonRow.dragonCostume[0], 31);
    EXPECT_EQ(dragonRow.dragonCostume[11], 44);

    // The next row names no dragon, no profile and no account: nothing of the row before shows.
    const FriendEntry bare =
        FriendEntry::Read(*FriendPagingTree(R"({"MASTER_DRAGON":{"RACE":0,"LEVEL":9}})"));
    EXPECT_EQ(bare.accountNo, -1);
    EXPECT_EQ(bare.townLevel, -1);
    EXPECT_EQ(bare.nickname, "");
    EXPECT_EQ(bare.dragonRace, 0);
    EXPECT_FALSE(bare.dragonIsHatchling);
    EXPECT_EQ(bare.dragonCostume, CostumeParts{});
    EXPECT_FALSE(bare.isFriend);
    EXPECT_EQ(bare.presentCooldownEnd, 0);
}

TEST_F(FriendListPagingTest, FriendMarksReadTheFriendFlagCooldownAndPlatformMember) {
    struct Case {
        const char* json;
        bool isFriend;
        int64_t cooldownEnd;
        bool platformFriend;
    };
    const std::vector<int32_t> platformMembers{501, 502};
    const Case cases[] = {
        {R"({"FRIEND":{"IS_FRIEND":"Y","KAKAO_PRESENT_COOLTIME_END_DATE":1700000100.75},"TANDREL_INFO":{"MemberNo":502}})",
         true, 1700000100, true},
        {R"({"FRIEND":{"IS_FRIEND":"N"},"TANDREL_INFO":{"MemberNo":503}})", false, 0, false},
        {R"({"FRIEND":{"IS_FRIEND":"y","KAKAO_PRESENT_COOLTIME_END_DATE":-5}})", false, 0, false},
        {R"({"FRIEND":{"IS_FRIEND":"Y","KAKAO_PRESENT_COOLTIME_END_DATE":1e300}})", true, 0, false},
        {R"({"TANDREL_INFO":{"NickName":"no member"}})", false, 0, false},
    };
    for (const Case& c : cases) {
        const auto row = FriendPagingTree(c.json);
        FriendEntry entry = FriendEntry::Read(*row);
        entry.isFriend = !c.isFriend;  // marks are set, never left over
        entry.presentCooldownEnd = 99;
        entry.ReadFriendMarks(*row, platformMembers);
        EXPECT_EQ(entry.isFriend, c.isFriend) << c.json;
        EXPECT_EQ(entry.presentCooldownEnd, c.cooldownEnd) << c.json;
        EXPECT_EQ(entry.isPlatformFriend, c.platformFriend) << c.json;
    }
}

TEST_F(FriendListPagingTest, PagesAppendAfterTheShownUnitsAndAFirstPageReplacesThem) {
    FriendListPaging list;
    FriendListPaging::Merge merge = FriendPagingMerge(list, FriendPagingPage("", {11, 12, 13}));
    EXPECT_TRUE(merge.firstPage);
    EXPECT_TRUE(merge.showPanel);
    EXPECT_EQ(merge.firstIndex, 0);
    EXPECT_EQ(FriendPagingAccounts(merge.units), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(list.shownCount, 3);
    EXPECT_EQ(list.lastPageAsked, 1);
    EXPECT_EQ(list.lastPage, 1) << "a first list has one page";
    EXPECT_TRUE(list.loaded);
    EXPECT_EQ(FriendPagingAccounts(list.cachedEntries), (std::vector<int>{11, 12, 13}));

    // A second page while appending goes after the shown units and is not cached.
    list.lastPage = 3;
    ASSERT_EQ(list.BeginNextPage(), 2);
    list.OnPageRequest(true, 2);
    merge = FriendPagingMerge(list, FriendPagingPage(R"("PAGE":2,)", {14, 15}));
    EXPECT_FALSE(merge.firstPage);
    EXPECT_EQ(merge.firstIndex, 3);
    EXPECT_EQ(FriendPagingAccounts(merge.units), (std::vector<int>{14, 15}));
    EXPECT_EQ(list.shownCount, 5);
    EXPECT_FALSE(list.requesting);
    EXPECT_EQ(FriendPagingAccounts(list.cachedEntries), (std::vector<int>{11, 12, 13}));

    // Shown again without appending: the cache is rebuilt from 0 and the reply's rows are not read.
    list.appending = false;
    merge = FriendPagingMerge(list, FriendPagingPage(R"("PAGE":1,)", {99}));
    EXPECT_TRUE(merge.firstPage);
    EXPECT_EQ(merge.firstIndex, 0);
    EXPECT_EQ(FriendPagingAccounts(merge.units), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(list.shownCount, 3) << "the shown count follows the units placed";

    // After a reset the next first page is cached afresh, and the pages of the search it replaced
    // (page 2 of 3 asked) do not follow it.
    list.Reset();
    merge = FriendPagingMerge(list, FriendPagingPage("", {21}));
    EXPECT_EQ(FriendPagingAccounts(list.cachedEntries), (std::vector<int>{21}));
    EXPECT_EQ(list.shownCount, 1);
    EXPECT_EQ(list.lastPage, 1);
    EXPECT_FALSE(list.CanAskNextPage());
}

TEST_F(FriendListPagingTest, AnEmptyTreeRebuildsFromTheCacheEvenAfterTheLoadedMarkWasCleared) {
    // A friend added from the list: its entry leaves the cache and the strip is rebuilt at once.
    FriendListPaging list;
    FriendPagingMerge(list, FriendPagingPage("", {11, 12, 13}));
    list.loaded = false;
    list.appending = false;
    std::erase_if(list.cachedEntries, [](const FriendEntry& entry) { return entry.accountNo == 12; });
    const FriendListPaging::Merge merge = FriendPagingMerge(list, "{}");
    EXPECT_TRUE(merge.fromCache);
    EXPECT_TRUE(merge.showPanel);
    EXPECT_EQ(merge.firstIndex, 0);
    EXPECT_EQ(FriendPagingAccounts(merge.units), (std::vector<int>{11, 13}));
    EXPECT_EQ(list.shownCount, 2);
    EXPECT_TRUE(list.loaded);
}

TEST_F(FriendListPagingTest, EmptyPagesAndDamagedRows) {
    FriendListPaging fresh;
    FriendListPaging::Merge merge = FriendPagingMerge(fresh, R"({"LIST":[]})");
    EXPECT_FALSE(merge.showEmptyMessage) << "an empty first answer says nothing";
    EXPECT_FALSE(merge.showPanel);
    EXPECT_TRUE(fresh.loaded);

    FriendListPaging shown;
    FriendPagingMerge(shown, FriendPagingPage("", {1, 2}));
    shown.appending = true;
    merge = FriendPagingMerge(shown, R"({"PAGE":2,"LIST":[]})");
    EXPECT_TRUE(merge.showEmptyMessage);
    EXPECT_FALSE(merge.showPanel);
    EXPECT_EQ(shown.shownCount, 2);

    // A row that is no object places no unit, so the next page does not leave a gap.
    merge = FriendPagingMerge(
        shown, R"({"PAGE":2,"LIST":[)" + FriendPagingRow(3) + R"(,7,)" + FriendPagingRow(4) + "]}");
    EXPECT_EQ(FriendPagingAccounts(merge.units), (std::vector<int>{3, 4}));
    EXPECT_EQ(shown.shownCount, 4);

    // A reply without LIST adds nothing but still finishes the merge.
    shown.requesting = true;
    merge = FriendPagingMerge(shown, R"({"PAGE":3})");
    EXPECT_TRUE(merge.units.empty());
    EXPECT_EQ(shown.shownCount, 4);
    EXPECT_FALSE(shown.requesting);
}

TEST_F(FriendListPagingTest, NextPagesAreAskedOnlyWhenPulledPastTheEndAndOnlyOneAtATime) {
    FriendListPaging list;
    EXPECT_FALSE(list.CanAskNextPage()) << "nothing shown yet";
    FriendPagingMerge(list, FriendPagingPage("", {1, 2, 3, 4, 5}));
    list.lastPage = 2;
    EXPECT_TRUE(list.CanAskNextPage());

    // Panel 400 wide, units 100 wide, five shown: 60 - 400 + 500 = 160 points of pull.
    EXPECT_FALSE(list.IsPulledPastEnd(0.0f, 400.0f, 100.0f));
    EXPECT_FALSE(list.IsPulledPastEnd(159.0f, 400.0f, 100.0f));
    EXPECT_TRUE(list.IsPulledPastEnd(160.0f, 400.0f, 100.0f));

    // A request that could not be queued gives its page back and leaves nothing waiting.
    int32_t page = list.BeginNextPage();
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(list.appending);
    list.OnPageRequest(false, page);
    EXPECT_FALSE(list.requesting);
    EXPECT_EQ(list.lastPageAsked, 1);
    EXPECT_TRUE(list.CanAskNextPage());

    page = list.BeginNextPage();
    list.OnPageRequest(true, page);
    EXPECT_TRUE(list.requesting);
    EXPECT_FALSE(list.CanAskNextPage()) << "one request in flight";
    FriendPagingMerge(list, FriendPagingPage(R"("PAGE":2,)", {6}));
    EXPECT_FALSE(list.CanAskNextPage()) << "the last page was reached";

    // A new search starts again at page 1, whatever was paged before.
    EXPECT_EQ(list.BeginSearch(), 1);
    EXPECT_EQ(list.lastPageAsked, 1);
}

}  // namespace
