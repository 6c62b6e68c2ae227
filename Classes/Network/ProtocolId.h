#pragma once
// Message ids shared by a request and the handler of its reply. The id never travels: the client
// remembers it with the request and dispatches the reply by it. Grouped by feature range.
#include <cstdint>

namespace ProtocolId {
enum : int32_t {
    // Login
    AuthLoginAccount = 1000,  // auth/login with account text and password
    Auth1001 = 1001,          // notification block only, no request
    AuthLogin = 1002,         // auth/login after the platform login (secure address)
    AuthResume = 1011,
    AuthRelogin = 1012,
    AuthWithdrawal = 1013,

    // Town field
    Field3001 = 3001,
    ShopSell = 3002,
    Field3003 = 3003,
    Field3004 = 3004,
    TileGroupUnlock = 3005,
    FieldHarvestUnlock = 3006,
    FieldHarvestBatch = 3007,
    FieldMoveBatch = 3008,
    FieldEditBatch = 3009,
    FieldEditBatchFlush = 3010,
    FieldUpgrade = 3011,

    // Lairs and dragons
    LairList = 4000,
    LairPlace = 4001,
    LairDrop = 4002,
    LairUnlock = 4003,
    DragonMaster = 4004,
    DragonChangeBall = 4005,
    DragonHeart = 4006,
    Dragon4007 = 4007,
    DragonBallList = 4008,
    DragonEditName = 4009,
    LairUpgrade = 4010,
    SpreadSpread = 4100,
    SpreadRetry = 4101,
    SpreadUnlock = 4102,
    DragonGetDragonInven = 4200,
    DragonAddDragonInven = 4201,
    DragonSellDragonInven = 4202,

    // Shop
    ShopBuyNPlace = 5002,
    ShopBuyNPlaceDragon = 5003,
    ShopBuyNUse = 5004,
    ShopLimitList = 5005,

    // Friends
    FriendList = 6000,
    FriendAdd = 6001,
    FriendRecommend = 6003,
    FriendFind = 6004,
    FriendVisit = 6005,
    Friend6007 = 6007,
    FriendRemove = 6008,
    FriendKakaoFriendList = 6009,
    FriendKakaoInviteList = 6010,
    FriendKakaoInvite = 6011,
    FriendArbeitBatch = 6012,
    FriendVisitList = 6020,

    // Research
    ResearchStart = 7000,
    Research7001 = 7001,
    ResearchUnlock = 7002,

    // Mating
    MatingRequest = 8000,
    Mating8001 = 8001,
    Mating8002 = 8002,
    MatingUnlock = 8003,

    // Quests
    QuestReward = 10000,
    QuestUnlock = 10001,

    // Message wall
    MsgWallSendMsg = 14000,
    MsgWallList = 14001,
    MsgWallDelete = 14002,
    MsgWallTodayMsg = 14003,

    // Store purchases
    BillingOrder = 16000,
    BillingPresent = 16001,
    BillingEventOrder = 16002,

    // Missions and adventures
    MissionStart = 19000,
    MissionFinish = 19001,
    Mission19002 = 19002,
    AdventureStart = 20000,
    AdventureFinish = 20001,

    // Inventory, collections and presents
    InvenPlace = 21000,
    InvenUse = 21001,
    CollectionReward = 21002,
    Collection21003 = 21003,
    InvenList = 21004,
    InvenListEditMode = 21005,
    InvenSell = 21006,
    InvenPresentList = 21100,
    InvenPresentAccept = 21101,
    InvenPresentRemove = 21102,
    InvenKakaoList = 21200,
    FriendKakaoPresent = 21201,
    InvenKakaoAccept = 21202,

    // Money tree
    MoneyTreeHang = 22000,
    MoneyTree22001 = 22001,
    MoneyTreeHistory = 22002,

    // Tournament, daily bonus
    TournamentStart = 23000,
    TournamentFinish = 23001,
    EventReceiveDailyBonusStraight = 24000,

    // Developer tools
    DevQuestReset = 40000,
    Dev40001 = 40001,
    DevTownReset = 40002,
    Dev40003 = 40003,
    DevCheat = 40004,

    // Several replies in one
    Batch = 50000,

    // Museum, share reward
    MuseumRewardMuseum = 60000,
    MuseumRewardChapter = 60001,
    EventShareToWeixin = 70000,
};
}  // namespace ProtocolId
