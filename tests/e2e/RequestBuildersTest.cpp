// Every request builder against the local test server: the category, action and body the server
// decoded, byte for byte, and the handler the reply was routed to.
#include <gtest/gtest.h>

#include <functional>

#include "App/Clock.h"
#include "App/DeveloperSwitch.h"
#include "App/DeviceInfo.h"
#include "App/PropertyTree.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "State/GameStateManager.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "Utility/FeatureManager/FeatureManager.h"
#include "support/NetworkRecorder.h"
#include "support/TestServer.h"

namespace {
using namespace ProtocolId;

// The account of the test server's sample login reply.
constexpr int32_t kBuilderAccount = 10001;

// One row of the table that AllBuilders() returns. The name is used in failure messages, where it
// tells apart rows that share an id, such as MatingRequest and MatingRequestPartsGrade, which
// differ in whether the body ends with "h":1.
struct BuilderCase {
    const char* name;
    // Held as a callable so that nothing is sent while the table is built: the request is made
    // when the test loop reaches the row, with clock, town and login key in place. It returns 1
    // when a request was queued and 0 when the builder declined.
    std::function<int()> send;
    // The protocol id whose handler must receive the reply. The action cannot stand in for it:
    // field/edit_batch, for one, is shared by FieldEditBatch and FieldEditBatchFlush.
    int32_t id;
    const char* action;  // "category/action"
    // An empty string means that the request carries no j at all, which is different from the
    // empty object "{}" that EventShareToWeixin sends.
    std::string body;    // the decoded j; "" for none
};

// The closing part of the auth/login and auth/relogin bodies. It has no opening brace and ends
// with the closing one, so a row puts its own keys in front, ending in a comma. The expected text
// is compared as a string, so the order o, v, a, l, d, k counts. The values are pasted in without
// JSON escaping; a quote or backslash in one of them would spoil the expected body.
std::string DeviceBlock() {
    // In these raw strings the outer quote and parenthesis are delimiters: the first piece yields
    // the text "o":" and the next one closes that value and opens "v". The last piece closes the
    // final value and the object.
    return R"("o":")" + GetPlatformName() + R"(","v":")" + GetOsVersion() + R"(","a":")" + GetAppVersion() +
           R"(","l":")" + GetPreferredLanguage() + R"(","d":")" + GetDeviceName() + R"(","k":")" +
           GetPushToken() + "\"}";
}

// Builds the table anew on each call; the test calls it twice, for the full pass and for the
// developer rows with the switch off. The rows run in the order listed, within one session. A new
// builder needs a row here, and a new "dev/" row also changes the count checked at the end of the
// test.
std::vector<BuilderCase> AllBuilders() {
    // Read once, so the three rows that send device details are compared with the same values.
    const std::string device = DeviceBlock();
    return {
        {"AuthLoginAccount", [] { return RequestAuthLoginAccount("tester", "1234", -1); }, AuthLoginAccount,
         "auth/login", R"({"u":"tester","p":"1234","m":-1,"s":"","n":"",)" + device},
        {"AuthLogin", [] { return RequestAuthLogin(10001, "acct", "Nick"); }, AuthLogin, "auth/login",
         R"({"u":"","p":"","m":10001,"s":"acct","n":"Nick",)" + device},
        {"AuthRelogin", [] { return RequestAuthRelogin(10001, "Nick"); }, AuthRelogin, "auth/relogin",
         R"({"u":"","p":"","m":10001,"s":"","n":"Nick",)" + device},
        {"AuthResume", [] { return RequestAuthResume(); }, AuthResume, "auth/resume", ""},
        {"AuthWithdrawal", [] { return RequestAuthWithdrawal(); }, AuthWithdrawal, "auth/withdrawal", ""},

        {"ShopSell", [] { return RequestShopSell(12); }, ShopSell, "shop/sell", R"({"n":12})"},
        {"TileGroupUnlock", [] { return RequestTileGroupUnlock(101, 1, 30); }, TileGroupUnlock,
         "tile_group/unlock", R"({"i":101,"ct":1,"ca":30})"},
        {"FieldHarvestUnlock", [] { return RequestFieldHarvestUnlock(5, 7); }, FieldHarvestUnlock,
         "field/harvest_unlock", R"({"n":5,"c":7})"},
        {"FieldHarvestBatch", [] { return RequestFieldHarvestBatch("3,0|4,2", "", "9,1", "", 2); },
         FieldHarvestBatch, "field/harvest_batch", R"({"f":"3,0|4,2","a":"","d":"9,1","r":"","t":2})"},
        {"FieldMoveBatch", [] { return RequestFieldMoveBatch("1,4,5,0|2,6,7,1"); }, FieldMoveBatch,
         "field/move_batch", R"({"l":"1,4,5,0|2,6,7,1"})"},
        {"FieldEditBatch", [] { return RequestFieldEditBatch("1,4,5,0", "8|9"); }, FieldEditBatch,
         "field/edit_batch", R"({"il":"8|9","ml":"1,4,5,0"})"},
        {"FieldEditBatchFlush", [] { return RequestFieldEditBatchFlush("", "8"); }, FieldEditBatchFlush,
         "field/edit_batch", R"({"il":"8","ml":""})"},
        {"FieldUpgrade", [] { return RequestFieldUpgrade(3, 2001, 0, 500); }, FieldUpgrade, "field/upgrade",
         R"({"f":3,"n":2001,"ct":0,"ca":500,"t":1700000000})"},

        {"LairList", [] { return RequestLairList(1, "all"); }, LairList, "lair/list", R"({"p":1,"c":"all"})"},
        {"LairPlace", [] { return RequestLairPlace(2, "Ember", 10, 11, 1); }, LairPlace, "lair/place",
         R"({"n":2,"x":10,"y":11,"d":1,"m":"Ember"})"},
        {"LairDrop", [] { return RequestLairDrop(2); }, LairDrop, "lair/drop", R"({"n":2})"},
        {"LairUnlock", [] { return RequestLairUnlock(2, 15); }, LairUnlock, "lair/unlock",
         R"({"n":2,"c":15})"},
        {"LairUpgrade", [] { return RequestLairUpgrade(1, 40); }, LairUpgrade, "lair/upgrade",
         R"({"t":1,"a":40})"},
        {"DragonMaster", [] { return RequestDragonMaster(33); }, DragonMaster, "dragon/master",
         R"({"n":33})"},
        {"DragonChangeBall", [] { return RequestDragonChangeBall(33, 4); }, DragonChangeBall,
         "dragon/change_ball", R"({"n":33,"b":4})"},
        {"DragonHeart", [] { return RequestDragonHeart(33, 3); }, DragonHeart, "dragon/heart",
         R"({"n":33,"h":3})"},
        {"DragonBallList", [] { return RequestDragonBallList(); }, DragonBallList, "dragon/dragon_ball_list",
         ""},
        {"DragonEditName", [] { return RequestDragonEditName(33, "Ruby"); }, DragonEditName,
         "dragon/editname", R"({"n":33,"m":"Ruby"})"},
        {"MatingRequest", [] { return RequestMatingRequest(1, 500, 7, "0,0,0,0,0,0,0,0,0,0", false); },
         MatingRequest, "mating/request", R"({"n":1,"ta":500,"tn":7,"tc":"0,0,0,0,0,0,0,0,0,0"})"},
        {"MatingRequestPartsGrade",
         [] { return RequestMatingRequest(1, 500, 7, "1,2,3,4,5,6,7,8,9,10", true); }, MatingRequest,
         "mating/request", R"({"n":1,"ta":500,"tn":7,"tc":"1,2,3,4,5,6,7,8,9,10","h":1})"},
        {"MatingUnlock", [] { return RequestMatingUnlock(1, 500, 7, 9); }, MatingUnlock, "mating/unlock",
         R"({"n":1,"ta":500,"tn":7,"c":9})"},
        {"SpreadSpread", [] { return RequestSpreadSpread(60, 1, 2, 3); }, SpreadSpread, "spread/spread",
         R"({"f":60,"b":1,"m":2,"p":3})"},
        {"SpreadRetry", [] { return RequestSpreadRetry(60, 1, "1,0,0,0,0,0,0,0,0,2", 3, 25); }, SpreadRetry,
         "spread/retry", R"({"f":60,"b":1,"m":"1,0,0,0,0,0,0,0,0,2","p":3,"c":25})"},
        {"SpreadUnlock", [] { return RequestSpreadUnlock(60, 5); }, SpreadUnlock, "spread/unlock",
         R"({"f":60,"c":5})"},
        {"DragonGetDragonInven", [] { return RequestDragonGetDragonInven(44, 3, 4, 0); },
         DragonGetDragonInven, "dragon/get_dragoninven", R"({"n":44,"x":3,"y":4,"d":0})"},
        {"DragonAddDragonInven", [] { return RequestDragonAddDragonInven(); }, DragonAddDragonInven,
         "dragon/add_dragoninven", ""},
        {"DragonSellDragonInven", [] { return RequestDragonSellDragonInven(44); }, DragonSellDragonInven,
         "dragon/sell_dragoninven", R"({"n":44})"},

        {"ShopBuyNPlace", [] { return RequestShopBuyNPlace(1001, 8, 9, 1); }, ShopBuyNPlace, "shop/buynplace",
         R"({"s":1001,"x":8,"y":9,"d":1})"},
        {"ShopBuyNPlaceDragon", [] { return RequestShopBuyNPlaceDragon(1002, 8, 9, 0, "龙"); },
         ShopBuyNPlaceDragon, "shop/buynplace_dragon", R"({"s":1002,"x":8,"y":9,"d":0,"n":"龙"})"},
        {"ShopBuyNUse", [] { return RequestShopBuyNUse(1003, "33", "New \"name\""); }, ShopBuyNUse,
         "shop/buynuse", R"({"s":1003,"a1":"33","a2":"New \"name\""})"},
        {"ShopLimitList", [] { return RequestShopLimitList(); }, ShopLimitList, "shop/limit_list", ""},
        {"InvenPlace", [] { return RequestInvenPlace(2001, 1, 2, 0); }, InvenPlace, "inven/place",
         R"({"i":2001,"x":1,"y":2,"d":0})"},
        {"InvenUse", [] { return RequestInvenUse(3001, "", ""); }, InvenUse, "inven/use",
         R"({"i":3001,"a1":"","a2":""})"},
        {"CollectionReward", [] { return RequestCollectionReward(4); }, CollectionReward, "collection/reward",
         R"({"i":4})"},
        {"InvenList", [] { return RequestInvenList(); }, InvenList, "inven/list", ""},
        {"InvenListEditMode", [] { return RequestInvenListEditMode(); }, InvenListEditMode, "inven/list", ""},
        {"InvenSell", [] { return RequestInvenSell(6, 3001, 2, 80); }, InvenSell, "inven/sell",
         R"({"k":6,"i":3001,"c":2,"a":80})"},
        {"InvenPresentList", [] { return RequestInvenPresentList(0); }, InvenPresentList,
         "inven/present_list", R"({"n":0})"},
        {"InvenPresentAccept", [] { return RequestInvenPresentAccept(15); }, InvenPresentAccept,
         "inven/present_accept", R"({"n":15})"},
        {"InvenPresentRemove", [] { return RequestInvenPresentRemove(15); }, InvenPresentRemove,
         "inven/present_remove", R"({"n":15})"},
        {"InvenKakaoList", [] { return RequestInvenKakaoList(20); }, InvenKakaoList, "inven/kakao_list",
         R"({"n":20})"},
        {"InvenKakaoAccept", [] { return RequestInvenKakaoAccept(21); }, InvenKakaoAccept,
         "inven/kakao_accept", R"({"n":21})"},
        {"BillingOrder", [] { return RequestBillingOrder("tr-1", "ruby_10", "order-9"); }, BillingOrder,
         "billing/order", R"({"o":"order-9","i":"ruby_10","r":"tr-1"})"},
        {"BillingPresent", [] { return RequestBillingPresent(500, "Hi", "tr-1", "ruby_10", "order-9"); },
         BillingPresent, "billing/present", R"({"a":500,"m":"Hi","i":"ruby_10","o":"tr-1"})"},
        {"BillingEventOrder", [] { return RequestBillingEventOrder(3, "tr-1", "order-9"); },
         BillingEventOrder, "billing/event_order", R"({"e":3,"o":"order-9","r":"tr-1"})"},
        {"EventReceiveDailyBonusStraight", [] { return RequestEventReceiveDailyBonusStraight(8, 2); },
         EventReceiveDailyBonusStraight, "event/receive_daily_bonus_straight", R"({"e":8,"d":2})"},
        {"EventShareToWeixin", [] { return RequestEventShareToWeixin(0); }, EventShareToWeixin,
         "event/share_to_weixin", "{}"},

        {"FriendList", [] { return RequestFriendList(1); }, FriendList, "friend/list", R"({"p":1})"},
        {"FriendAdd", [] { return RequestFriendAdd(500); }, FriendAdd, "friend/add", R"({"a":500})"},
        {"FriendRecommend", [] { return RequestFriendRecommend(); }, FriendRecommend, "friend/recommend", ""},
        {"FriendFind", [] { return RequestFriendFind("dr a&b", 2); }, FriendFind, "friend/find",
         R"({"n":"dr a&b","p":2})"},
        {"FriendVisit", [] { return RequestFriendVisit(500); }, FriendVisit, "friend/visit", R"({"a":500})"},
        {"FriendRemove", [] { return RequestFriendRemove(500); }, FriendRemove, "friend/remove",
         R"({"a":500})"},
        {"FriendKakaoFriendList",
         [] {
             // The first number is above 4294967295, so it would come out changed if the ids
             // passed through 32 bits anywhere on the way. The -1 shows that a negative id is
             // written as it is and not dropped. The next row covers the empty list, which still
             // sends the key, as "m":"".
             return RequestFriendKakaoFriendList({9000000000LL, -1, 7});
         },
         FriendKakaoFriendList, "friend/kakao_friend_list", R"({"m":"9000000000,-1,7"})"},
        {"FriendKakaoFriendListEmpty", [] { return RequestFriendKakaoFriendList({}); }, FriendKakaoFriendList,
         "friend/kakao_friend_list", R"({"m":""})"},
        {"FriendKakaoInviteList", [] { return RequestFriendKakaoInviteList(); }, FriendKakaoInviteList,
         "friend/kakao_invite_list", ""},
        {"FriendKakaoInvite", [] { return RequestFriendKakaoInvite("88"); }, FriendKakaoInvite,
         "friend/kakao_invite", R"({"k":"88"})"},
        {"FriendArbeitBatch", [] { return RequestFriendArbeitBatch(500, "4,0|5,0", 1); }, FriendArbeitBatch,
         "friend/arbeit_batch", R"({"a":500,"n":"4,0|5,0","t":1})"},
        {"FriendVisitList", [] { return RequestFriendVisitList(); }, FriendVisitList, "friend/visitlist", ""},
        {"FriendKakaoPresent", [] { return RequestFriendKakaoPresent(9); }, FriendKakaoPresent,
         "friend/kakao_present", R"({"n":9})"},
        {"MsgWallSendMsg", [] { return RequestMsgWallSendMsg(500, "你好", 1); }, MsgWallSendMsg,
         "msgwall/send_msg", R"({"a":500,"m":"你好","s":1})"},
        {"MsgWallList", [] { return RequestMsgWallList(500, 2); }, MsgWallList, "msgwall/list",
         R"({"a":500,"p":2})"},
        {"MsgWallDelete", [] { return RequestMsgWallDelete(4242, 17); }, MsgWallDelete, "msgwall/delete",
         R"({"a":4242,"n":17})"},
        {"MsgWallTodayMsg", [] { return RequestMsgWallTodayMsg("Line\nTwo"); }, MsgWallTodayMsg,
         "msgwall/today_msg", R"({"m":"Line\nTwo"})"},
        {"MoneyTreeHang", [] { return RequestMoneyTreeHang(500, 61, 1, 40, "40 gold"); }, MoneyTreeHang,
         "moneytree/hang", R"({"a":500,"n":61,"t":1,"m":40,"s":"40 gold"})"},
        {"MoneyTreeHistory", [] { return RequestMoneyTreeHistory(2); }, MoneyTreeHistory, "moneytree/history",
         R"({"p":2})"},

        {"ResearchStart", [] { return RequestResearchStart(33, 70, 5); }, ResearchStart, "research/start",
         R"({"dn":33,"fn":70,"ri":5})"},
        {"ResearchUnlock", [] { return RequestResearchUnlock(33, 6); }, ResearchUnlock, "research/unlock",
         R"({"dn":33,"c":6})"},
        {"MissionStart",
         [] {
             // The names are joined with a comma and no space, into one string rather than a JSON
             // array. MissionFinish below shows the other end: an empty list becomes "h":"" and
             // false becomes "s":0.
             return RequestMissionStart(33, 2, 9, {"win_force", "win_rate"});
         },
         MissionStart, "mission/start", R"({"n":33,"m":2,"e":9,"p":"win_force,win_rate"})"},
        {"MissionFinish", [] { return RequestMissionFinish(33, 2, 9, false, {}); }, MissionFinish,
         "mission/finish", R"({"n":33,"m":2,"e":9,"s":0,"h":""})"},
        {"AdventureStart", [] { return RequestAdventureStart(33, 1); }, AdventureStart, "adventure/start",
         R"({"n":33,"m":1})"},
        {"AdventureFinish", [] { return RequestAdventureFinish(33, 1, 4, 0); }, AdventureFinish,
         "adventure/finish", R"({"n":33,"m":1,"e":4,"x":0})"},
        {"QuestReward", [] { return RequestQuestReward(100); }, QuestReward, "quest/reward", R"({"n":100})"},
        {"QuestUnlock", [] { return RequestQuestUnlock(100, 1, 12); }, QuestUnlock, "quest/unlock",
         R"({"n":100,"t":1,"a":12})"},
        {"TournamentStart", [] { return RequestTournamentStart(33); }, TournamentStart, "tournament/start",
         R"({"fn":77,"dn":33})"},
        {"TournamentFinish", [] { return RequestTournamentFinish(); }, TournamentFinish, "tournament/finish",
         R"({"fn":77})"},
        {"MuseumRewardMuseum", [] { return RequestMuseumRewardMuseum(5); }, MuseumRewardMuseum,
         "museum/reward_museum", R"({"m":5})"},
        {"MuseumRewardChapter", [] { return RequestMuseumRewardChapter(2, 3); }, MuseumRewardChapter,
         "museum/reward_chapter", R"({"c":2,"n":3})"},
        {"DevQuestReset", [] { return RequestDevQuestReset(); }, DevQuestReset, "dev/quest_reset", ""},
        {"DevTownReset", [] { return RequestDevTownReset(); }, DevTownReset, "dev/town_reset", ""},
        {"DevCheat", [] { return RequestDevCheat("dragon_new 1 5 1,2,3,4,5,6,7,8,9,10 3 4"); }, DevCheat,
         "dev/cheat", R"({"c":"dragon_new 1 5 1,2,3,4,5,6,7,8,9,10 3 4"})"},
    };
}
}  // namespace

// Runs in four steps that depend on their order: a real login to get a key, the client state some
// builders read, handlers that note which id was answered, then the rows one by one. A second pass
// over the developer rows follows with their switch off.
TEST(RequestBuilders, EveryBuilderReachesTheServerByteExact) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    NetworkRecorder recorder;
    server.ConfigureClient();
    // The clock stands still because FieldUpgrade writes the time into its body: 1700000000000 ms
    // becomes "t":1700000000, in seconds. With a running clock that row could not be compared byte
    // for byte. The server time is set to the same instant.
    SetTimeSource([] { return int64_t{1700000000000}; });
    SetServerTimeMs(1700000000000);
    // A session first: the server takes a keyed request only with its account's signature.
    std::string loginKey;
    // Takes the key out of the reply and leaves the game state alone, which is why the account,
    // town and key are set by hand below. A reply without a "D" object leaves loginKey empty, and
    // the assertion after the pump then ends the test.
    RegisterReplyHandler(AuthLogin, [&loginKey](ServerMessageHandler&, PropertyTree& tree) {
        if (const PropertyTree* data = tree.GetObject("D")) loginKey = data->GetString("LOGIN_KEY");
        return 0;
    });
    ASSERT_EQ(RequestAuthLogin(kBuilderAccount, "", "Sample"), 1);
    // The reply handler runs while the network is pumped, so loginKey has no value before this
    // returns.
    ASSERT_TRUE(PumpNetworkIdle());
    ASSERT_FALSE(loginKey.empty());
    NetworkUnit::Get().SetLoginKey(loginKey);
    GameStateManager& state = GameStateManager::Get();
    // The same account number goes into ownAccountNo, into the town and into the key of the towns
    // map, so that GetMyTown() finds this town.
    state.ownAccountNo = kBuilderAccount;
    auto town = std::make_unique<TownObject>();
    town->accountNo = kBuilderAccount;
    town->tournament = std::make_unique<TournamentRecord>();
    // RequestTournamentStart and RequestTournamentFinish take no building number; the "fn":77 in
    // their expected bodies comes from this record.
    town->tournament->buildingNo = 77;
    // The map owns the town from here on and the local pointer is empty, so the town has to be
    // filled in before this line.
    state.towns[kBuilderAccount] = std::move(town);
    LoginFeatureFlags flags;
    // Set before the loop because the table holds inven/present_* and inven/kakao_* rows, and
    // those too must return 1.
    flags.includePresentInventory = flags.includeKakaoInventory = 1;
    FeatureManager::SetLoginFlags(flags);

    // The developer requests leave only with the developer switch on.
    DeveloperSwitch::SetLaunchOption(true);
    // The ids of the handlers that ran, in order of arrival. It is emptied before each row, so it
    // should hold exactly one id afterwards.
    std::vector<int32_t> routed;
    size_t count = 0;
    const ReplyTableEntry* entries = ReplyDispatchTable::Entries(count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t id = entries[i].id;
        // No row uses these two ids, and they get no recording handler. A reply wrongly routed to
        // one of them leaves routed empty and so fails its row.
        if (id == ProtocolId::Batch || id == ProtocolId::Auth1001) continue;
        // The id is captured by value because the handler runs long after this loop step; routed
        // is captured by reference so that the loop below sees what was added. The handler changes
        // no game state.
        RegisterReplyHandler(id, [&routed, id](ServerMessageHandler&, PropertyTree&) {
            routed.push_back(id);
            return 0;
        });
    }

    for (const BuilderCase& c : AllBuilders()) {
        // Without this the first row would find the login's entry in the log beside its own and
        // count two.
        server.Clear();
        routed.clear();
        // An assertion that stops the test, since a row that queued nothing would leave no log
        // entry to examine.
        ASSERT_EQ(c.send(), 1) << c.name;
        ASSERT_TRUE(PumpNetworkIdle()) << c.name;
        const std::vector<ServerLogEntry> log = server.Log();
        // Guards log[0] below, and also catches a builder that sends twice. For ShopSell the
        // single entry reads shop/sell with the body {"n":12}, and routed holds ShopSell alone.
        ASSERT_EQ(log.size(), 1u) << c.name;
        const ServerLogEntry& got = log[0];
        EXPECT_EQ(got.Action(), c.action) << c.name;
        EXPECT_EQ(got.Field("j"), c.body) << c.name;
        // The comparison above cannot tell a missing j from an empty one, as both read as "". This
        // one can: ShopLimitList must send no j field whatsoever.
        EXPECT_EQ(got.fields.count("j") > 0, !c.body.empty()) << c.name;
        // This is the sender's account, outside the body. It stays the session's own even where
        // the body has an "a" of its own, such as 500 in FriendAdd or 4242 in MsgWallDelete.
        EXPECT_EQ(got.Field("a"), std::to_string(kBuilderAccount)) << c.name;
        EXPECT_EQ(got.Field("k"), loginKey) << c.name;
        EXPECT_TRUE(got.signatureOk) << c.name;
        // Comparing whole lists catches a wrong id, a missing reply and a double one. For
        // InvenList and InvenListEditMode it is the only check that differs, since both send
        // inven/list without a body.
        EXPECT_EQ(routed, std::vector<int32_t>{c.id}) << c.name;
    }
    // TournamentStart was sent for dragon 33, and the TournamentFinish row after it must leave
    // that number in place. The recording handlers do not write it.
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->tournament->enteredDragonNo, 33);
    EXPECT_TRUE(recorder.popups.empty());

    // Switched off, the developer builders queue nothing and the server hears nothing.
    DeveloperSwitch::SetLaunchOption(false);
    // The loop clears the log at the start of a row, not at its end, so the entry of the last row,
    // DevCheat, is still there and would fail the empty check below.
    server.Clear();
    int developerBuilders = 0;
    for (const BuilderCase& c : AllBuilders()) {
        // The slash is part of the comparison, so a category that merely begins with "dev" is not
        // picked up.
        if (std::string_view(c.action).substr(0, 4) != "dev/") continue;
        ++developerBuilders;
        EXPECT_EQ(c.send(), 0) << c.name;
    }
    // DevQuestReset, DevTownReset and DevCheat. Without the count, a filter that matched nothing
    // would let this pass succeed without testing a single builder.
    EXPECT_EQ(developerBuilders, 3);
    // Pumped although nothing should be waiting: a request queued by mistake gets its chance to
    // reach the server before the log is read.
    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_TRUE(server.Log().empty());
    // The feature flags and the clock are shared by the whole process, so they are put back for
    // the tests that run after this one.
    FeatureManager::ClearLoginFlags();
    SetTimeSource(nullptr);
    // Has to come after the fixed time source is removed; before that, GetTimeMs() would still
    // give 1700000000000 and the server time would stay there.
    SetServerTimeMs(GetTimeMs());
}
