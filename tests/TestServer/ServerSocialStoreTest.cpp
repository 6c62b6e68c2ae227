// The test server's gift box, message walls, friends, presents and daily bonus, spoken to as the
// client speaks: what a player took, posted, deleted, added, removed, sent and claimed is in the
// store after a restart on the same data folder; a refused request changes nothing; a second
// accept or claim is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace server_social_store {
// Two numberings are in play: LogIn takes a member number (220), while requests and list rows
// carry an account number (20002). For the sample player one constant, kSampleMember, serves as
// both.
constexpr int32_t kMiraMember = 220, kMira = 20002;
constexpr int32_t kTao = 30003, kFinn = 20007;
// Zero-based places in the status array "T", used both with GetInt("T", slot) and as indexes into
// the vector StatusSlots returns, so the two views must keep the same order.
constexpr int kGoldSlot = 2, kRubySlot = 3, kHeartSlot = 5;

// Builds a request body of one number: Numbered("n", 20) gives {"n":20}. The key goes in
// unescaped, so it must hold no quote or backslash.
std::string Numbered(const char* key, int64_t value) {
    return std::string(R"({")") + key + R"(":)" + std::to_string(value) + "}";
}

// The rows of a list reply's data under the key, by their "NO" (or "ACCOUNT_NO").
std::vector<const PropertyTree*> Rows(const PropertyTree& reply, const char* key) {
    // The rows point into the reply and own nothing, so the caller must keep the reply in a
    // variable for as long as it reads them. A reply without data gives no rows.
    std::vector<const PropertyTree*> rows;
    const PropertyTree* data = reply.GetObject("D");
    // Without data the size is 0, so the body never runs and the null pointer is never followed.
    for (int i = 0, size = data != nullptr ? data->GetArraySize(key) : 0; i < size; ++i)
        rows.push_back(data->GetObject(key, i));
    return rows;
}

// Gives the first row whose member equals the number, or null. Tests use the null itself as proof
// that something is gone, so assert on it before reading through the result where the row might be
// missing.
const PropertyTree* RowNumbered(const std::vector<const PropertyTree*>& rows, const char* member,
                                int number) {
    for (const PropertyTree* row : rows) {
        if (row->GetInt(member) == number) return row;
    }
    return nullptr;
}

// Every gift of a box, paged as the gift box pages it.
std::vector<std::unique_ptr<PropertyTree>> AllPages(const StoreSession& session, const char* action,
                                                    const char* key) {
    // The replies are returned rather than their rows because the rows point into them. Moving a
    // unique_ptr leaves its tree where it is, so pointers already taken stay good.
    std::vector<std::unique_ptr<PropertyTree>> pages;
    // Cursor 0 asks for the first page; after that each request names the last "NO" of the page
    // before. An empty page ends the walk, so a box of two pages takes three requests.
    int cursor = 0;
    // The bound ends the walk even if the server were to ignore the cursor and repeat a page for
    // ever. It also means that at most twenty pages are read.
    for (int guard = 0; guard < 20; ++guard) {
        std::unique_ptr<PropertyTree> page = session.Send("inven", action, Numbered("n", cursor));
        const std::vector<const PropertyTree*> rows = Rows(*page, key);
        if (rows.empty()) break;
        cursor = rows.back()->GetInt("NO");
        pages.push_back(std::move(page));
    }
    return pages;
}

// Joins the pages in the order they were read, which lets a test check the order across a page
// break. The pages must outlive the result, as its pointers lead into them.
std::vector<const PropertyTree*> AllRows(const std::vector<std::unique_ptr<PropertyTree>>& pages,
                                         const char* key) {
    std::vector<const PropertyTree*> rows;
    for (const auto& page : pages) {
        for (const PropertyTree* row : Rows(*page, key)) rows.push_back(row);
    }
    return rows;
}

// The status array of a reply's data, or of a login.
std::vector<int> ReplyStatus(const PropertyTree& reply) {
    // A reply without data yields an empty vector, so comparing it with an expected array fails
    // with a readable message instead of following a null pointer.
    const PropertyTree* data = reply.GetObject("D");
    return data != nullptr ? StatusSlots(*data) : std::vector<int>{};
}

// A present's dragon comes as an egg, ready to hatch, in a free lair: the reply brings the
// hatchery as the store keeps it; with every lair taken the present waits, untaken, in the box.
TEST(ServerSocialStore, APresentsDragonIsLaidInAFreeLairAndWaitsWhileEveryLairIsTaken) {
    // Nothing is restarted here, so a plain TestServer is enough; what the store holds is read
    // back through later requests.
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    // The storage and hatchery sizes are noted before the accept, because the checks below are on
    // growth: the hatchery by one, the storage by none.
    const int stored = login->GetArraySize("DRAGON_IN_INVENTORY");
    const int eggs = session.Send("lair", "list", "{}")->GetObject("D")->GetArraySize("LAIR_LIST");

    const std::unique_ptr<PropertyTree> taken = session.Send("inven", "present_accept", Numbered("n", 20));
    ASSERT_EQ(taken->GetInt("S"), 0) << taken->ToJson();
    const PropertyTree* present = taken->GetObject("D")->GetObject("PRESENT");
    EXPECT_EQ(present->GetObject("OBJECT_KIND")->GetInt("OBJECT_KIND"), 13);
    ASSERT_NE(present->GetObject("DATA"), nullptr);
    // Kept as text only for the failure message of the size check below.
    const std::string shown = present->GetObject("DATA")->ToJson();
    // The hatchery is asked for again on its own, so that what the accept reply showed can be held
    // against what the store really keeps.
    const std::unique_ptr<PropertyTree> hatchery = session.Send("lair", "list", "{}");
    const PropertyTree* kept = hatchery->GetObject("D");
    ASSERT_EQ(kept->GetArraySize("LAIR_LIST"), eggs + 1);
    EXPECT_EQ(present->GetObject("DATA")->GetArraySize("LAIR_LIST"), eggs + 1) << shown;
    // The new egg is the last entry. The hatchery must hold three after the accept, so it began
    // with two and the egg is at index 2. The size assertion above makes this index valid.
    const PropertyTree* egg = kept->GetObject("LAIR_LIST", eggs);
    EXPECT_EQ(egg->GetInt("RACE"), 0);
    EXPECT_EQ(egg->GetInt("LEVEL"), 3);
    EXPECT_EQ(egg->GetInt("FROM"), kMira);
    EXPECT_EQ(egg->GetInt("COSTUME03"), 2) << "the gift's third part";
    // A completion time that is not in the future is what makes the egg ready to hatch at once.
    EXPECT_LE(egg->GetDouble("COMPLETE_TIME"), static_cast<double>(ServerClockSeconds()));
    EXPECT_EQ(LogIn(session, kSampleMember)->GetArraySize("DRAGON_IN_INVENTORY"), stored)
        << "nothing in the dragon storage";

    // The sample's hatchery holds three eggs at most: the second dragon waits.
    ASSERT_EQ(kept->GetArraySize("LAIR_LIST"), 3) << "the sample hatchery is full now";
    // Status -3 is the answer to a full hatchery, distinct from -1 for a number not in the box and
    // -2 for a present already taken.
    EXPECT_EQ(session.Send("inven", "present_accept", Numbered("n", 41))->GetInt("S"), -3);
    const std::vector<std::unique_ptr<PropertyTree>> presents = AllPages(session, "present_list", "PRESENTS");
    // The refused present must still be listed with "N", otherwise the player would lose the
    // dragon without having received it.
    EXPECT_EQ(RowNumbered(AllRows(presents, "PRESENTS"), "NO", 41)->GetString("IS_ACCEPT"), "N");
    EXPECT_EQ(session.Send("lair", "list", "{}")->GetObject("D")->GetArraySize("LAIR_LIST"), 3);
}

// The first block takes and deletes gifts and notes the resulting state; the second starts the
// server again and expects the same state from a new login. The block's end also closes the first
// session and its replies before the restart.
TEST(ServerSocialStore, GiftsAreTakenOnceDeletedGiftsAreGoneAndBothOutliveARestart) {
    RestartableStore store;
    std::vector<int> statusAfter;
    int decorationsAfter = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // The whole array is kept, not just the slot about to change, so that a gift paid into a
        // wrong slot shows up too.
        const std::vector<int> before = StatusSlots(*login);
        const std::vector<std::unique_ptr<PropertyTree>> presents =
            AllPages(session, "present_list", "PRESENTS");
        // Two pages with ten rows on the first mean that the box spills over, so the paging itself
        // is put to work here.
        ASSERT_EQ(presents.size(), 2u) << "ten a page";
        EXPECT_EQ(Rows(*presents[0], "PRESENTS").size(), 10u);
        const PropertyTree* fromMira = RowNumbered(AllRows(presents, "PRESENTS"), "NO", 11);
        ASSERT_NE(fromMira, nullptr);
        EXPECT_EQ(fromMira->GetObject("FROM_TANDREL_INFO")->GetString("NickName"), "米娅");
        // The seeded date is relative to the clock: this present came 1300 seconds before the
        // start. The thirty seconds allow for the time between seeding the store and this check.
        EXPECT_NEAR(fromMira->GetDouble("RECEIVE_DATE"), static_cast<double>(ServerClockSeconds() - 1300),
                    30.0);
        // The box reads newest first across its pages, each gift once.
        const std::vector<const PropertyTree*> listed = AllRows(presents, "PRESENTS");
        // insert reports false for a number already in the set, which would catch a present
        // repeated at the seam between two pages.
        std::set<int> numbers;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_TRUE(numbers.insert(listed[i]->GetInt("NO")).second)
                << "present " << listed[i]->GetInt("NO");
            // The first row has none before it. Equal dates pass, since only a later date after an
            // earlier one breaks the order.
            if (i > 0) {
                EXPECT_LE(listed[i]->GetDouble("RECEIVE_DATE"), listed[i - 1]->GetDouble("RECEIVE_DATE"))
                    << "present " << listed[i]->GetInt("NO") << " after " << listed[i - 1]->GetInt("NO");
            }
        }

        // Fifty rubies: delivered once; the second accept is refused and changes nothing.
        const std::unique_ptr<PropertyTree> taken =
            session.Send("inven", "present_accept", Numbered("n", 11));
        ASSERT_EQ(taken->GetInt("S"), 0) << taken->ToJson();
        const PropertyTree* reward = taken->GetObject("D")->GetObject("PRESENT")->GetObject("OBJECT_KIND");
        EXPECT_EQ(reward->GetInt("OBJECT_KIND"), 5);
        EXPECT_EQ(reward->GetInt("CNT"), 50);
        // The expected array is carried along: rubies grow by 50 here and hearts by 10 further
        // down. Each comparison therefore also proves that the steps between them left the other
        // slots alone.
        std::vector<int> expected = before;
        expected[kRubySlot] += 50;
        EXPECT_EQ(ReplyStatus(*taken), expected);
        // The first row depends on the accept above having gone through. The statuses tell two
        // cases apart: -2 is a present that is listed but already taken, -1 a number that the box
        // does not hold.
        const struct {
            const char* action;
            int number;
            int status;
        } kRefusals[] = {
            {"present_accept", 11, -2},   // taken just now
            {"present_accept", 26, -2},   // taken before the box was seen
            {"present_accept", 999, -1},  // not in the box
            {"present_remove", 999, -1}, {"kakao_accept", 999, -1},
        };
        for (const auto& refusal : kRefusals) {
            EXPECT_EQ(session.Send("inven", refusal.action, Numbered("n", refusal.number))->GetInt("S"),
                      refusal.status)
                << refusal.action << " " << refusal.number;
        }
        // Two decorations into the inventory; a present deleted; ten hearts from a friend.
        ASSERT_EQ(session.Send("inven", "present_accept", Numbered("n", 17))->GetInt("S"), 0);
        ASSERT_EQ(session.Send("inven", "present_remove", Numbered("n", 14))->GetInt("S"), 0);
        // A deleted present answers like an unknown number, -1, and not like a taken one, -2: its
        // row is gone altogether.
        EXPECT_EQ(session.Send("inven", "present_remove", Numbered("n", 14))->GetInt("S"), -1)
            << "deleted once";
        const std::unique_ptr<PropertyTree> hearts = session.Send("inven", "kakao_accept", Numbered("n", 5));
        ASSERT_EQ(hearts->GetInt("S"), 0);
        EXPECT_EQ(hearts->GetObject("D")->GetObject("REWARD")->GetObject("OBJECT_KIND")->GetInt("CNT"), 10);
        expected[kHeartSlot] += 10;
        EXPECT_EQ(ReplyStatus(*hearts), expected);
        // Here a repeat gives -1 where a present gives -2. A taken friend gift leaves its box,
        // while a taken present stays listed with "Y".
        EXPECT_EQ(session.Send("inven", "kakao_accept", Numbered("n", 5))->GetInt("S"), -1)
            << "a friend gift goes once";
        // A new login reads the account afresh, so the check is on what the server holds and not
        // on what the accept replies claimed.
        const std::unique_ptr<PropertyTree> again = LogIn(session, kSampleMember);
        ASSERT_NE(again, nullptr);
        // The decorations go to the inventory and leave the status array untouched, which is why
        // present 17 adds nothing to the expected array.
        EXPECT_EQ(Held(*again, 1, 1004), Held(*login, 1, 1004) + 2);
        statusAfter = StatusSlots(*again);
        EXPECT_EQ(statusAfter, expected);
        decorationsAfter = Held(*again, 1, 1004);
    }
    // The second start runs on the data folder the first one wrote, so everything below can only
    // come from what was saved.
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), statusAfter);
    EXPECT_EQ(Held(*login, 1, 1004), decorationsAfter);
    const std::vector<std::unique_ptr<PropertyTree>> presents = AllPages(session, "present_list", "PRESENTS");
    const std::vector<const PropertyTree*> rows = AllRows(presents, "PRESENTS");
    // Asserted first because the next line reads through the pointer.
    ASSERT_NE(RowNumbered(rows, "NO", 11), nullptr);
    EXPECT_EQ(RowNumbered(rows, "NO", 11)->GetString("IS_ACCEPT"), "Y") << "listed as taken";
    EXPECT_EQ(RowNumbered(rows, "NO", 14), nullptr) << "deleted";
    // Present 20 was never touched in this store and serves as the control: the restart must not
    // mark gifts as taken by itself.
    EXPECT_EQ(RowNumbered(rows, "NO", 20)->GetString("IS_ACCEPT"), "N");
    EXPECT_EQ(session.Send("inven", "present_accept", Numbered("n", 11))->GetInt("S"), -2);
    const std::vector<std::unique_ptr<PropertyTree>> friendGifts =
        AllPages(session, "kakao_list", "KAKAO_INVENTORY");
    const std::vector<const PropertyTree*> gifts = AllRows(friendGifts, "KAKAO_INVENTORY");
    EXPECT_EQ(gifts.size(), 4u);
    EXPECT_EQ(RowNumbered(gifts, "NO", 5), nullptr);
    EXPECT_EQ(session.Send("inven", "kakao_accept", Numbered("n", 5))->GetInt("S"), -1);
    EXPECT_EQ(StatusSlots(*LogIn(session, kSampleMember)), statusAfter) << "the refusals changed nothing";

    // A resume tells of a present while one waits untaken, and not once each is taken or deleted.
    const auto newPresent = [&session] {
        const std::unique_ptr<PropertyTree> resumed = session.Send("auth", "resume", "");
        const PropertyTree* resumedData = resumed->GetObject("D");
        return resumedData != nullptr ? resumedData->GetString("IS_NEW_PRESENT") : "no data";
    };
    EXPECT_EQ(newPresent(), "Y");
    // The rows belong to the list fetched earlier, so deleting presents on the server does not
    // disturb the loop. Taken ones are skipped and stay in the box: present 11 is still listed at
    // the end, and the final "N" shows that it does not count as waiting.
    for (const PropertyTree* row : rows) {
        if (row->GetString("IS_ACCEPT") == "Y") continue;
        const std::string present = Numbered("n", row->GetInt("NO"));
        ASSERT_EQ(session.Send("inven", "present_remove", present)->GetInt("S"), 0);
    }
    EXPECT_EQ(newPresent(), "N");
}

// Message numbers carry this test. The wall starts with three messages, the newest 17; the owner's
// becomes 18, the visitor's 19 and the third player's 20. Deletions and the restart are then
// judged by which numbers are left and which comes next.
TEST(ServerSocialStore, WallMessagesAreKeptPerWallAndOnlyTheOwnerDeletes) {
    RestartableStore store;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        // Two sessions on one server, each with its own account, so that the same request can be
        // tried by the wall's owner and by someone else.
        StoreSession owner{server}, visitor{server};
        ASSERT_NE(LogIn(owner, kSampleMember), nullptr);
        ASSERT_NE(LogIn(visitor, kMiraMember), nullptr);
        ASSERT_EQ(visitor.account, kMira) << "the sample friend is an account of the store";
        const std::string ownWall = Numbered("a", kSampleMember);
        const std::unique_ptr<PropertyTree> first = owner.Send("msgwall", "list", R"({"a":10001,"p":1})");
        ASSERT_EQ(first->GetObject("D")->GetInt("TOTAL"), 3);
        ASSERT_EQ(owner.Send("msgwall", "send_msg", R"({"a":10001,"m":"明天见","s":1})")->GetInt("S"), 0);
        ASSERT_EQ(visitor.Send("msgwall", "send_msg", R"({"a":10001,"m":"你好邻居","s":0})")->GetInt("S"), 0);
        // The first row is the telling one: message 19 was written by the visitor, and even its
        // writer may not delete it from another player's wall. The second names the visitor's own
        // wall, which has no message 19.
        const struct {
            const StoreSession* who;
            const char* action;
            const char* body;
        } kRefusals[] = {
            {&visitor, "delete", R"({"a":10001,"n":19})"},  // another's wall
            {&visitor, "delete", R"({"a":20002,"n":19})"},  // not on the own wall
            {&owner, "delete", R"({"a":10001,"n":99})"},    // no such message
            {&owner, "send_msg", R"({"a":10001,"m":"","s":0})"},
            {&owner, "send_msg", R"({"a":99999,"m":"hello","s":0})"},  // no such wall
        };
        for (const auto& refusal : kRefusals) {
            EXPECT_EQ(refusal.who->Send("msgwall", refusal.action, refusal.body)->GetInt("S"), -1)
                << refusal.body;
        }
        // The request names no wall, so it can only concern the sender's own. The text is looked
        // for after the restart.
        ASSERT_EQ(owner.Send("msgwall", "today_msg", R"({"m":"欢迎常来"})")->GetInt("S"), 0);
        // A secret message's text is the owner's and its writer's: a third player reads the row only.
        StoreSession third{server};
        ASSERT_NE(LogIn(third, 20001), nullptr);
        ASSERT_EQ(third.Send("msgwall", "send_msg", R"({"a":10001,"m":"只给你看","s":1})")->GetInt("S"), 0);
        const std::unique_ptr<PropertyTree> seen = visitor.Send("msgwall", "list", R"({"a":10001,"p":1})");
        const std::unique_ptr<PropertyTree> own = third.Send("msgwall", "list", R"({"a":10001,"p":1})");
        const std::unique_ptr<PropertyTree> owners = owner.Send("msgwall", "list", R"({"a":10001,"p":1})");
        // The row must be there even for a reader who may not see the text: a secret message is
        // listed with an empty text, not left out.
        ASSERT_NE(RowNumbered(Rows(*seen, "LIST"), "NO", 20), nullptr);
        EXPECT_EQ(RowNumbered(Rows(*seen, "LIST"), "NO", 20)->GetString("MESSAGE"), "");
        // Message 18 is the owner's secret on the owner's own wall, so the visitor is neither its
        // writer nor the owner and gets no text.
        EXPECT_EQ(RowNumbered(Rows(*seen, "LIST"), "NO", 18)->GetString("MESSAGE"), "");
        EXPECT_EQ(RowNumbered(Rows(*seen, "LIST"), "NO", 19)->GetString("MESSAGE"), "你好邻居");
        EXPECT_EQ(RowNumbered(Rows(*own, "LIST"), "NO", 20)->GetString("MESSAGE"), "只给你看");
        EXPECT_EQ(RowNumbered(Rows(*owners, "LIST"), "NO", 20)->GetString("MESSAGE"), "只给你看");
        // Removes the newest message, so the highest number left (19) and the highest ever given
        // (20) now differ. The checks after the restart rely on that gap.
        ASSERT_EQ(owner.Send("msgwall", "delete", R"({"a":10001,"n":20})")->GetInt("S"), 0);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession owner{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(owner, kSampleMember);
    ASSERT_NE(login, nullptr);
    // The login gives the newest message still on the wall, 19, and not the last number handed
    // out, 20.
    EXPECT_EQ(login->GetInt("MESSAGE_WALL_LAST_NO"), 19) << "the mailbox knows the newest";
    const std::unique_ptr<PropertyTree> wall = owner.Send("msgwall", "list", R"({"a":10001,"p":1})");
    const PropertyTree* page = wall->GetObject("D");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetString("TODAY_MESSAGE"), "欢迎常来");
    // Three seeded, three posted and one deleted: 3 + 3 - 1 = 5.
    EXPECT_EQ(page->GetInt("TOTAL"), 5);
    const std::vector<const PropertyTree*> rows = Rows(*wall, "LIST");
    ASSERT_EQ(rows.size(), 5u);
    // The wall lists newest first: 19, 18, then 17 from the seed, with no place held for the
    // deleted 20.
    EXPECT_EQ(rows[0]->GetInt("NO"), 19);
    EXPECT_EQ(rows[0]->GetInt("ACCOUNT_NO"), kMira);
    EXPECT_EQ(rows[0]->GetObject("TANDREL_INFO")->GetString("NickName"), "米娅");
    EXPECT_EQ(rows[0]->GetString("IS_SECRET"), "N");
    EXPECT_EQ(rows[1]->GetInt("NO"), 18);
    EXPECT_EQ(rows[1]->GetString("MESSAGE"), "明天见");
    // The "s" of the request comes back as a letter: 1 as "Y" here, 0 as "N" on the row above.
    EXPECT_EQ(rows[1]->GetString("IS_SECRET"), "Y");
    // The town level shown with a message is the writer's own, the same value that stands first in
    // the writer's status array.
    EXPECT_EQ(rows[1]->GetInt("TOWN_LEVEL"), login->GetInt("T", 0));
    EXPECT_NE(rows[1]->GetObject("MASTER_DRAGON"), nullptr) << "the writer's master dragon";
    EXPECT_EQ(rows[2]->GetInt("NO"), 17);
    // A deleted number is not given again.
    ASSERT_EQ(owner.Send("msgwall", "delete", R"({"a":10001,"n":19})")->GetInt("S"), 0);
    EXPECT_EQ(owner.Send("msgwall", "delete", R"({"a":10001,"n":19})")->GetInt("S"), -1) << "deleted once";
    ASSERT_EQ(owner.Send("msgwall", "send_msg", R"({"a":10001,"m":"again","s":0})")->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> relisted = owner.Send("msgwall", "list", R"({"a":10001,"p":1})");
    const std::vector<const PropertyTree*> after = Rows(*relisted, "LIST");
    ASSERT_FALSE(after.empty());
    // With 19 and 20 deleted the highest number left is 18, yet the next is 21. The count of
    // numbers given is thus kept apart from the messages and survives the restart; numbering from
    // the highest row would give 19 again.
    EXPECT_EQ(after[0]->GetInt("NO"), 21) << "past every number given, deleted ones too";
    EXPECT_EQ(RowNumbered(after, "NO", 19), nullptr);
    // Another wall is a wall of its own.
    const std::unique_ptr<PropertyTree> miras = owner.Send("msgwall", "list", R"({"a":20002,"p":1})");
    // Message 18 was posted on wall 10001; finding it here would mean that the walls share one
    // list.
    EXPECT_EQ(RowNumbered(Rows(*miras, "LIST"), "NO", 18), nullptr);
}

// Works from both ends: the sample player changes the friend list and sends presents, the server
// restarts, then the receiver logs in and takes what arrived. The statuses noted in the first
// block are compared after the restart.
TEST(ServerSocialStore, FriendsAndPresentsAreKeptAndAPresentArrivesInTheFriendsBox) {
    RestartableStore store;
    std::vector<int> status;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // A login carries its lists at the top and not under "D", so Rows cannot read them and the
        // list is gathered by hand.
        const std::vector<const PropertyTree*> friends = [&] {
            std::vector<const PropertyTree*> rows;
            for (int i = 0, size = login->GetArraySize("FRIEND_LIST"); i < size; ++i)
                rows.push_back(login->GetObject("FRIEND_LIST", i));
            return rows;
        }();
        // Both facts are needed before the steps below: one player must be a friend to be removed,
        // the other a stranger to be added.
        ASSERT_NE(RowNumbered(friends, "ACCOUNT_NO", kFinn), nullptr);
        EXPECT_EQ(RowNumbered(friends, "ACCOUNT_NO", kTao), nullptr);

        ASSERT_EQ(session.Send("friend", "remove", Numbered("a", kFinn))->GetInt("S"), 0);
        const std::unique_ptr<PropertyTree> added = session.Send("friend", "add", Numbered("a", kTao));
        ASSERT_EQ(added->GetInt("S"), 0) << added->ToJson();
        EXPECT_EQ(added->GetObject("D")->GetObject("FRIEND_INFO")->GetInt("ACCOUNT_NO"), kTao);
        EXPECT_EQ(
            added->GetObject("D")->GetObject("FRIEND_INFO")->GetObject("TANDREL_INFO")->GetString("NickName"),
            "阿涛");
        // These rows lean on the removal and the addition just made. A status of -4 covers every
        // refused addition, whether the player is a friend already, the own account or unknown; -3
        // means that there is nobody to receive a present.
        const struct {
            const char* action;
            int32_t other;
            int status;
        } kRefusals[] = {
            {"remove", kFinn, -1},         // no longer a friend
            {"add", kTao, -4},             // a friend already
            {"add", kSampleMember, -4},    // the own account
            {"add", 99999, -4},            // nobody
            {"kakao_present", 99999, -3},  // nobody to receive it
            {"kakao_present", kSampleMember, -3},
        };
        for (const auto& refusal : kRefusals) {
            // Adding and removing name the other account under "a", a present names it under "n".
            // The wrong key would test a malformed request instead of the refusal meant.
            const char* key = std::string(refusal.action) == "kakao_present" ? "n" : "a";
            EXPECT_EQ(session.Send("friend", refusal.action, Numbered(key, refusal.other))->GetInt("S"),
                      refusal.status)
                << refusal.action << " " << refusal.other;
        }
        // A resume lists the friends as they are now, each with its profile.
        const std::unique_ptr<PropertyTree> resumed = session.Send("auth", "resume", "");
        const std::vector<const PropertyTree*> friendsNow = Rows(*resumed, "FRIEND_LIST");
        EXPECT_NE(RowNumbered(friendsNow, "ACCOUNT_NO", kTao), nullptr);
        EXPECT_EQ(RowNumbered(friendsNow, "ACCOUNT_NO", kFinn), nullptr);
        const PropertyTree* resumedData = resumed->GetObject("D");
        ASSERT_NE(resumedData, nullptr) << resumed->ToJson();
        // The profiles are an object keyed by the account number as text, such as "30003", not an
        // array, hence the lookups by to_string.
        const PropertyTree* profiles = resumedData->GetObject("TANDREL_INFO_LIST");
        ASSERT_NE(profiles, nullptr) << resumed->ToJson();
        ASSERT_NE(profiles->GetObject(std::to_string(kTao)), nullptr);
        EXPECT_EQ(profiles->GetObject(std::to_string(kTao))->GetString("NickName"), "阿涛");
        // A removed friend's profile must go along with the list row.
        EXPECT_EQ(profiles->GetObject(std::to_string(kFinn)), nullptr);

        // A present to 米娅: ten hearts for the sender, a cool-down of a day, then refused.
        const int64_t now = ServerClockSeconds();
        const std::unique_ptr<PropertyTree> sent =
            session.Send("friend", "kakao_present", Numbered("n", kMira));
        ASSERT_EQ(sent->GetInt("S"), 0) << sent->ToJson();
        const PropertyTree* reply = sent->GetObject("D");
        EXPECT_NEAR(reply->GetObject("FRIEND_ACCOUNT")->GetDouble("KAKAO_PRESENT_COOLTIME_END_DATE"),
                    static_cast<double>(now + 86400), 30.0);
        ASSERT_EQ(reply->GetArraySize("MY_REWARDS"), 1);
        EXPECT_EQ(reply->GetObject("MY_REWARDS", 0)->GetObject("REWARD")->GetInt("CNT"), 10);
        EXPECT_EQ(reply->GetInt("T", kHeartSlot), login->GetInt("T", kHeartSlot) + 10);
        // One present sent and four left: the day allows five.
        EXPECT_EQ(reply->GetInt("REMAIN_KAKAO_PRESENT_CNT"), 4);
        // This refusal, -1, belongs to the one friend. It must not use up the day either: four
        // more presents succeed below, and they would not if the repeat had been counted.
        EXPECT_EQ(session.Send("friend", "kakao_present", Numbered("n", kMira))->GetInt("S"), -1)
            << "once a day";
        // Four more friends use up the day; the sixth is refused.
        for (const int32_t other : {kTao, 20003, 20004, 20005})
            EXPECT_EQ(session.Send("friend", "kakao_present", Numbered("n", other))->GetInt("S"), 0) << other;
        // This player has had no present yet, so no cool-down can be the cause: -2 is the day's
        // limit.
        EXPECT_EQ(session.Send("friend", "kakao_present", Numbered("n", 20006))->GetInt("S"), -2);
        status = StatusSlots(*LogIn(session, kSampleMember));
        // Five presents at ten hearts make 50. The two refusals paid nothing, or the sum would be
        // higher.
        EXPECT_EQ(status[kHeartSlot], login->GetInt("T", kHeartSlot) + 50)
            << "five presents, ten hearts each";
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    const std::unique_ptr<PropertyTree> list = session.Send("friend", "list", R"({"p":1})");
    const std::vector<const PropertyTree*> friends = Rows(*list, "FRIEND_LIST");
    EXPECT_EQ(RowNumbered(friends, "ACCOUNT_NO", kFinn), nullptr) << "removed stays removed";
    ASSERT_NE(RowNumbered(friends, "ACCOUNT_NO", kTao), nullptr) << "added stays added";
    // Holds while the whole list fits on the page asked for, which is the case with the friends
    // held here.
    EXPECT_EQ(login->GetArraySize("FRIEND_LIST"), static_cast<int>(friends.size()))
        << "the login's list is the same";
    // The answer is again the -1 of the friend's own cool-down, not the -2 of a used-up day.
    EXPECT_EQ(session.Send("friend", "kakao_present", Numbered("n", kMira))->GetInt("S"), -1)
        << "the cool-down is kept";

    // 米娅 finds the present in her friend gifts and takes its gold.
    StoreSession mira{restarted};
    const std::unique_ptr<PropertyTree> hers = LogIn(mira, kMiraMember);
    ASSERT_NE(hers, nullptr);
    // Her box may hold gifts from others, so the rows are picked by sender. The pointers lead into
    // the pages below, which stay alive to the end of the test.
    std::vector<const PropertyTree*> fromSample;
    const std::vector<std::unique_ptr<PropertyTree>> pages = AllPages(mira, "kakao_list", "KAKAO_INVENTORY");
    for (const PropertyTree* row : AllRows(pages, "KAKAO_INVENTORY")) {
        if (row->GetInt("FROM_ACCOUNT_NO") == kSampleMember) fromSample.push_back(row);
    }
    // One present makes two rows. More than two would mean that a refused repeat had left gifts as
    // well; fewer would make the indexes below invalid.
    ASSERT_EQ(fromSample.size(), 2u) << "the receiving rows: gold and an energy drink";
    // The order of the two rows is not assumed: the gold is the one whose "REF_ID" is 0.
    const PropertyTree* gold =
        fromSample[0]->GetObject("REWARD_DATA")->GetInt("REF_ID") == 0 ? fromSample[0] : fromSample[1];
    EXPECT_EQ(gold->GetObject("REWARD_DATA")->GetInt("CNT"), 1000);
    const std::unique_ptr<PropertyTree> taken =
        mira.Send("inven", "kakao_accept", Numbered("n", gold->GetInt("NO")));
    ASSERT_EQ(taken->GetInt("S"), 0);
    // A sample friend's town may not hold gold yet: its status array stops short of it.
    const int goldBefore = hers->GetArraySize("T") > kGoldSlot ? hers->GetInt("T", kGoldSlot) : 0;
    // The reply's array must reach the gold slot even when her login's array did not; in that case
    // the sum is 0 + 1000.
    EXPECT_EQ(taken->GetObject("D")->GetInt("T", kGoldSlot), goldBefore + 1000);
    EXPECT_EQ(mira.Send("inven", "kakao_accept", Numbered("n", gold->GetInt("NO")))->GetInt("S"), -1)
        << "taken once";
}

// Fills the sample player's list to the limit with new accounts, tries the limit from both sides,
// then swaps one friend for another and looks for exactly that list after a restart.
TEST(ServerSocialStore, AFriendListStopsAtFiftyBothWaysAndTheRefusalChangesNothing) {
    constexpr int kMaxFriends = 50;
    constexpr int32_t kFirstNewMember = 700001;
    RestartableStore store;
    std::vector<int32_t> players;
    std::vector<int> status;
    int32_t lastAdded = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        StoreSession other{server};
        // Runs until there are 51 accounts, enough to fill even an empty list and still have one
        // over to be refused. One session logs in for all of them, so its account number must be
        // saved before the next login replaces it.
        for (int32_t member = kFirstNewMember; players.size() <= kMaxFriends; ++member) {
            ASSERT_NE(LogIn(other, member), nullptr) << member;
            players.push_back(other.account);
        }
        // Marks the first player not yet added. If the login showed 10 friends, 40 are added and
        // next ends at 40; with 51 players it stays a valid index whatever the starting count.
        size_t next = 0;
        for (int held = login->GetArraySize("FRIEND_LIST"); held < kMaxFriends; ++held)
            ASSERT_EQ(session.Send("friend", "add", Numbered("a", players[next++]))->GetInt("S"), 0) << held;
        // The own list is full: refused with its status, and nothing changes.
        EXPECT_EQ(session.Send("friend", "add", Numbered("a", players[next]))->GetInt("S"), -3);
        const std::unique_ptr<PropertyTree> full = LogIn(session, kSampleMember);
        ASSERT_NE(full, nullptr);
        // Exactly fifty: the refused addition must not have slipped in.
        EXPECT_EQ(full->GetArraySize("FRIEND_LIST"), kMaxFriends);
        // Comparing with the array from before the first addition shows that neither the additions
        // nor the refusal cost or paid anything.
        EXPECT_EQ(StatusSlots(*full), StatusSlots(*login));
        // A newcomer may not add a player whose list is full.
        StoreSession newcomer{server};
        // The member number lies well past those used above, so this account is not among the
        // friends and only the full list can refuse it.
        ASSERT_NE(LogIn(newcomer, kFirstNewMember + 1000), nullptr);
        // The status tells whose list is full: -2 the other player's, -3 one's own.
        EXPECT_EQ(newcomer.Send("friend", "add", Numbered("a", kSampleMember))->GetInt("S"), -2);
        // One friend fewer makes room for one more.
        ASSERT_EQ(session.Send("friend", "remove", Numbered("a", players[0]))->GetInt("S"), 0);
        // The very player refused a moment ago, so the success that follows can only come from the
        // place made free.
        lastAdded = players[next];
        ASSERT_EQ(session.Send("friend", "add", Numbered("a", lastAdded))->GetInt("S"), 0);
        // The list is back at fifty, so the removed friend cannot return. This refusal must not
        // undo the swap either, which the checks after the restart confirm.
        EXPECT_EQ(session.Send("friend", "add", Numbered("a", players[0]))->GetInt("S"), -3);
        // This array was read before the swap; finding it unchanged after the restart shows that
        // removing and adding are free as well.
        status = StatusSlots(*full);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    std::vector<const PropertyTree*> friends;
    for (int i = 0, size = login->GetArraySize("FRIEND_LIST"); i < size; ++i)
        friends.push_back(login->GetObject("FRIEND_LIST", i));
    // The count alone would not notice a swap that was lost, so the two players involved are
    // looked up by number below.
    EXPECT_EQ(friends.size(), static_cast<size_t>(kMaxFriends));
    EXPECT_EQ(RowNumbered(friends, "ACCOUNT_NO", players[0]), nullptr) << "removed stays removed";
    EXPECT_NE(RowNumbered(friends, "ACCOUNT_NO", lastAdded), nullptr) << "the last one added is kept";
}

// The bonus is claimed by event and day. "FOCUS_DAY" in the login names the day open for claiming,
// and the claim must match it; the gold after the claim is carried over the restart.
TEST(ServerSocialStore, TheDailyBonusIsTakenOnceADayAndItsDayIsKept) {
    RestartableStore store;
    int gold = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const PropertyTree* calendar = login->GetObject("EVENTS", 0);
        ASSERT_NE(calendar, nullptr);
        // The test needs a calendar on its first day with nothing claimed, or the claims below
        // would be refused for another reason.
        ASSERT_EQ(calendar->GetObject("DATA")->GetInt("FOCUS_DAY"), 1);
        // Sent before the valid claim, so each is refused for its own fault and not because
        // today's bonus is gone: a day not yet open, an unknown event and a day zero.
        for (const char* wrong : {R"({"e":501,"d":2})", R"({"e":999,"d":1})", R"({"e":501,"d":0})"})
            EXPECT_EQ(session.Send("event", "receive_daily_bonus_straight", wrong)->GetInt("S"), -1) << wrong;
        const std::unique_ptr<PropertyTree> taken =
            session.Send("event", "receive_daily_bonus_straight", R"({"e":501,"d":1})");
        ASSERT_EQ(taken->GetInt("S"), 0) << taken->ToJson();
        gold = taken->GetObject("D")->GetInt("T", kGoldSlot);
        // Measured from the login's gold, so a wrong claim that was refused but still paid would
        // show here too.
        EXPECT_EQ(gold, login->GetInt("T", kGoldSlot) + 500) << "day one's gold";
        EXPECT_EQ(session.Send("event", "receive_daily_bonus_straight", R"({"e":501,"d":1})")->GetInt("S"),
                  -1)
            << "once a day";
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetInt("T", kGoldSlot), gold);
    // A focus day below 1 means that no day is open.
    EXPECT_LT(login->GetObject("EVENTS", 0)->GetObject("DATA")->GetInt("FOCUS_DAY"), 1)
        << "today's bonus is taken: no calendar";
    // Day one is taken, and day two does not open just because of that or because the server
    // restarted.
    for (const char* again : {R"({"e":501,"d":1})", R"({"e":501,"d":2})"})
        EXPECT_EQ(session.Send("event", "receive_daily_bonus_straight", again)->GetInt("S"), -1) << again;
    // A last login shows that the refused claims paid nothing.
    EXPECT_EQ(LogIn(session, kSampleMember)->GetInt("T", kGoldSlot), gold);
}
// A name a player reads written in Latin letters ("Wren", "D4") stands out among the Chinese
// names of the sample world.
bool HasLatinLetter(const std::string& name) {
    // Works byte by byte. In UTF-8 the bytes of a Chinese character all lie outside the ASCII
    // range, so they cannot be mistaken for a letter. An empty name gives false, which is why
    // emptiness is checked separately for nicknames.
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Each kind of offer is asked for and its rows are checked in the same way, then one of the
// offered players is added to see that the name belongs to a real account of the store.
TEST(ServerSocialStore, TheFriendsTheServerOffersAndTheirDragonsCarryChineseNames) {
    RestartableStore store;
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    struct Offer {
        const char* action;
        const char* body;
        const char* list;
    };
    // The three replies have the same row layout but not the same list key, so each entry carries
    // its own.
    const Offer offers[] = {{"recommend", R"({"p":1})", "LIST"},
                            {"find", R"({"n":"小雀","p":1})", "LIST"},
                            {"visitlist", R"({"p":1})", "VISIT_LIST"}};
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.action);
        const std::unique_ptr<PropertyTree> reply = session.Send("friend", offer.action, offer.body);
        ASSERT_NE(reply, nullptr);
        ASSERT_EQ(reply->GetInt("S"), 0);
        const std::vector<const PropertyTree*> rows = Rows(*reply, offer.list);
        // Without this an empty list would pass, as the loop would check nothing.
        ASSERT_FALSE(rows.empty());
        for (const PropertyTree* row : rows) {
            const PropertyTree* info = row->GetObject("TANDREL_INFO");
            ASSERT_NE(info, nullptr);
            const std::string nickname = info->GetString("NickName");
            EXPECT_FALSE(nickname.empty());
            EXPECT_FALSE(HasLatinLetter(nickname)) << nickname;
            // A row may come without a master dragon; its name is checked only when there is one.
            if (const PropertyTree* dragon = row->GetObject("MASTER_DRAGON")) {
                EXPECT_FALSE(HasLatinLetter(dragon->GetString("NAME"))) << dragon->GetString("NAME");
            }
        }
    }
    // The store seeds those players as accounts: one added is a friend of the same name.
    const std::unique_ptr<PropertyTree> added = session.Send("friend", "add", Numbered("a", 30004));
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->GetInt("S"), 0);
    const PropertyTree* info = added->GetObject("D")->GetObject("FRIEND_INFO");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetObject("TANDREL_INFO"), nullptr);
    // Account 30004 keeps, as a friend, the very name searched for above.
    EXPECT_EQ(info->GetObject("TANDREL_INFO")->GetString("NickName"), "小雀");
}
}  // namespace server_social_store

namespace server_social_store {
// The helps a town may still receive and its objects that may still be helped, as a row shows them.
std::pair<int, int> HelpsOf(const PropertyTree* row) {
    // A missing row gives -1 for both, which no expected pair contains, so the comparison fails
    // and shows it instead of crashing.
    if (row == nullptr) return {-1, -1};
    return {row->GetInt("ARBEIT_REMAIN_COUNT"), row->GetInt("ARBEIT_REMAIN_FOBJECT")};
}

// The counts are read in two places, the visit and the friend list, before and after one help, and
// must agree each time. The player helped then logs in to see who came.
TEST(ServerSocialStore, AFriendsHelpsAreTheStoredCountsWhereverItsTownIsShownAndAVisitIsCounted) {
    constexpr int32_t kKai = 20012;  // seeded with a list row saying 1 help and no object left
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // Fetches the list on each call, so it shows the counts of that moment. The pair is a copy and
    // outlives the reply it was read from.
    const auto listed = [&] {
        const std::unique_ptr<PropertyTree> list = session.Send("friend", "list", R"({"p":1})");
        return HelpsOf(RowNumbered(Rows(*list, "FRIEND_LIST"), "ACCOUNT_NO", kKai));
    };
    const std::unique_ptr<PropertyTree> visit = session.Send("friend", "visit", Numbered("a", kKai));
    ASSERT_EQ(visit->GetInt("S"), 0);
    // The expected 3 and 2 differ from the seeded row's 1 and 0, so a list that still showed the
    // seed could not pass.
    EXPECT_EQ(HelpsOf(visit->GetObject("D")), std::make_pair(3, 2)) << "a town nobody helped today";
    EXPECT_EQ(listed(), std::make_pair(3, 2)) << "the list says what the visit says";
    // Starts at -1 so that a town without the object is caught by the assertion below, before a
    // request is built from the number.
    int mine = -1;
    for (const PropertyTree* object : Rows(*visit, "FOBJECT")) {
        if (object->GetInt("MASTER_FOBJECT_ID") == 1002) mine = object->GetInt("NO");
    }
    ASSERT_GT(mine, 0) << "his town has a gold mine";
    // The object's number is set into a text value: for object 4 the body reads
    // {"a":20012,"n":"4,0","t":0}.
    const std::unique_ptr<PropertyTree> helped = session.Send(
        "friend", "arbeit_batch", R"({"a":20012,"n":")" + std::to_string(mine) + R"(,0","t":0})");
    ASSERT_EQ(helped->GetInt("S"), 0) << helped->ToJson();
    // One help lowers both counts by one: the town's from 3 to 2, its helpable objects from 2 to
    // 1.
    EXPECT_EQ(listed(), std::make_pair(2, 1));
    const std::unique_ptr<PropertyTree> again = session.Send("friend", "visit", Numbered("a", kKai));
    EXPECT_EQ(HelpsOf(again->GetObject("D")), std::make_pair(2, 1));
    // 小凯 sees the player among his visitors, newest first, in his list and in his next login.
    const std::unique_ptr<PropertyTree> friends = session.Send("friend", "list", "{}");
    const PropertyTree* kai = RowNumbered(Rows(*friends, "FRIEND_LIST"), "ACCOUNT_NO", kKai);
    ASSERT_NE(kai, nullptr);
    StoreSession host{server};
    // LogIn wants a member number and only the account number is known here, so it is read from
    // the friend's profile. The check on host.account then proves that the right player logged in.
    const std::unique_ptr<PropertyTree> hostLogin =
        LogIn(host, kai->GetObject("TANDREL_INFO")->GetInt("MemberNo"));
    ASSERT_NE(hostLogin, nullptr);
    ASSERT_EQ(host.account, kKai);
    const std::unique_ptr<PropertyTree> visitors = host.Send("friend", "visitlist", "{}");
    ASSERT_FALSE(Rows(*visitors, "VISIT_LIST").empty());
    // The visits above were made by this session, so its account must stand first. The login below
    // carries the same list at its top level.
    EXPECT_EQ(Rows(*visitors, "VISIT_LIST").front()->GetInt("ACCOUNT_NO"), session.account);
    ASSERT_GT(hostLogin->GetArraySize("VISIT_LIST"), 0);
    EXPECT_EQ(hostLogin->GetObject("VISIT_LIST", 0)->GetInt("ACCOUNT_NO"), session.account);
}

// Two questions in one test: a search must match the whole name and nothing else, and the
// recommendations must leave out both friends and the player asking.
TEST(ServerSocialStore, TheSearchListsTheStoresPlayersOfTheNameTypedAndRecommendsNoFriend) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // The expected accounts are compared as a whole list, so one hit too many fails like one too
    // few.
    const struct {
        const char* name;
        std::vector<int> found;
    } cases[] = {
        {"小雀", {30004}},  // not 小雀儿, whose name only begins with hers
        {"小雀儿", {30005}},
        {"小", {}},      // part of a name is no name
        {"无名氏", {}},  // nobody
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PropertyTree> reply =
            session.Send("friend", "find", std::string(R"({"n":")") + c.name + R"(","p":1})");
        ASSERT_EQ(reply->GetInt("S"), 0);
        std::vector<int> found;
        for (const PropertyTree* row : Rows(*reply, "LIST")) found.push_back(row->GetInt("ACCOUNT_NO"));
        EXPECT_EQ(found, c.found);
        // A search without a hit has no page at all, 0 and not an empty page 1.
        EXPECT_EQ(reply->GetObject("D")->GetInt("MAX_PAGE"), c.found.empty() ? 0 : 1);
    }
    // The friends are gathered in a set first, so each recommended player needs only one lookup.
    std::set<int> friends;
    const std::unique_ptr<PropertyTree> list = session.Send("friend", "list", "{}");
    for (const PropertyTree* row : Rows(*list, "FRIEND_LIST")) friends.insert(row->GetInt("ACCOUNT_NO"));
    const std::unique_ptr<PropertyTree> offered = session.Send("friend", "recommend", "{}");
    const std::vector<const PropertyTree*> recommended = Rows(*offered, "LIST");
    // An empty list would make the loop below prove nothing.
    ASSERT_FALSE(recommended.empty());
    for (const PropertyTree* row : recommended) {
        EXPECT_EQ(friends.count(row->GetInt("ACCOUNT_NO")), 0U) << row->GetInt("ACCOUNT_NO");
        EXPECT_NE(row->GetInt("ACCOUNT_NO"), session.account);
    }
}

// The status array a reply carries is the account's own, whoever built the reply: a desk, or a
// sample file (a list, or a reply without data at all), never the sample's money.
TEST(ServerSocialStore, EveryReplyCarriesTheAccountsOwnStatusArray) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // The sample mine's harvest: the money is the sample's no more.
    const std::unique_ptr<PropertyTree> harvest =
        session.Send("field", "harvest_batch", R"({"f":"4,0","t":0})");
    ASSERT_EQ(harvest->GetInt("S"), 0) << harvest->ToJson();
    // The reference array is taken after the harvest, which has changed the money. None of the
    // requests below may change it again, or the later comparisons would fail.
    const std::vector<int> own = StatusSlots(*harvest->GetObject("D"));
    // The check is only worth something while the account's gold differs from the sample's 5000;
    // if they were equal, a reply with the sample's money would pass. The at() throws if the array
    // stops short of the gold slot.
    ASSERT_NE(own.at(kGoldSlot), 5000);
    // The entries cover replies with a list and one whose sample has no data, where the status
    // array must still be supplied.
    const struct {
        const char* category;
        const char* action;
        const char* body;
    } replies[] = {
        {"friend", "recommend", "{}"}, {"friend", "find", R"({"n":"小雀","p":1})"},
        {"friend", "visitlist", "{}"}, {"friend", "kakao_invite_list", "{}"},
        {"adventure", "start", "{}"},  // a sample file without data
    };
    for (const auto& r : replies) {
        SCOPED_TRACE(std::string(r.category) + "/" + r.action);
        const std::unique_ptr<PropertyTree> reply = session.Send(r.category, r.action, r.body);
        ASSERT_EQ(reply->GetInt("S"), 0);
        // Data must be there even when the sample behind the reply has none, since the status
        // array travels inside it.
        ASSERT_NE(reply->GetObject("D"), nullptr);
        EXPECT_EQ(StatusSlots(*reply->GetObject("D")), own);
    }
}
}  // namespace server_social_store
