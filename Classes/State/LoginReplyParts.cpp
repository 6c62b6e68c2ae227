#include "State/LoginReplyParts.h"

#include "App/DateUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/TandrelManager.h"
#include "State/GameStateManager.h"
#include "State/RewardEventText.h"
#include "State/SharedReplyParts.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/ResearchTrailTable.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "Utility/FeatureManager/FeatureManager.h"


namespace {

constexpr int32_t kDailyBonusEvent = 5;
constexpr int32_t kDiscountOfferEvent = 7;
constexpr int32_t kCalendarDays = 7;
// A login carries a handful of events and a calendar a row per day: lists past these bounds are
// damaged, and each daily-bonus event adds its seven days, so the events are bounded too.
constexpr int32_t kMaxLoginEvents = 64;
constexpr int32_t kMaxCalendarDayRows = 31;
constexpr int32_t kPresentInventoryFeature = 2;

void LoadTownCounters(const PropertyTree& data, TownObject& own) {
    own.maxDragon = data.GetInt("MAX_DRAGON");
    own.goldDragonSlotCount = data.GetInt("DRAGON_SLOT_TYPE_GOLD_CNT");
    own.remainMatingCount = data.GetInt("REMAIN_MATING_CNT");
    own.arbeitPoints = data.GetInt("ARBEIT_POINT");
    if (data.HasKey("DRAGON_INVENTORY_COUNT")) own.dragonInventoryCount = data.GetInt("DRAGON_INVENTORY_COUNT");
}

void StoreOwnProfile(GameStateManager& state) {
    state.profiles[state.ownAccountNo] = TandrelInfo{0, "", MakeProfileImageKey(state.platformUserId)};
}

bool CalendarShownToday() {
    return GetUserSettingInt("DAILY_EVENT_YEAR") == GetLocalYear() &&
           GetUserSettingInt("DAILY_EVENT_MONTH") == GetLocalMonth() && GetUserSettingInt("DAILY_EVENT_DAY") == GetLocalDay();
}

void LoadDailyBonus(const PropertyTree& event) {
    const PropertyTree* details = event.GetObject("DATA");
    // A focus day outside the calendar would mark no panel and offer no today's entry.
    const int32_t focusDay = details ? details->GetInt("FOCUS_DAY") : -1;
    if (CalendarShownToday() || focusDay < 1 || focusDay > kCalendarDays) return;
    if (!ListWithinBounds(*details, "DAYS", kMaxCalendarDayRows)) return;
    SceneDailyEventPopup& calendar = SceneDailyEventPopup::Get();
    DailyEventData& data = calendar.data;
    data.title = event.GetString("NAME");
    data.text = event.GetString("DESCRIPTION");
    data.eventType = event.GetInt("EVENT_TYPE");
    data.eventId = event.GetInt("EVENT_ID");
    data.endDate = event.GetInt("END_DATE");
    for (int32_t day = 0; day < kCalendarDays; ++day) calendar.AddDayReward(99, -1, -1);
    for (int32_t i = 0, size = details->GetArraySize("DAYS"); i < size; ++i) {
        const PropertyTree* day = details->GetObject("DAYS", i);
        const PropertyTree* reward = day ? day->GetObject("REWARD") : nullptr;
        if (!reward) continue;
        calendar.SetDayReward(day->GetInt("DAY") - 1, reward->GetInt("OBJECT_KIND"), reward->GetInt("REF_ID"),
                              reward->GetInt("CNT"));
    }
    data.focusDay = details->GetInt("FOCUS_DAY");
    SceneMainField::Get().dailyEventPopupPending = true;
}

void LoadDiscountOffer(const PropertyTree& event) {
    const PropertyTree* details = event.GetObject("DATA");
    if (!details) return;
    SceneSpotDiscount& offer = SceneSpotDiscount::Get();
    offer.title = event.GetString("NAME");
    offer.text = event.GetString("DESCRIPTION");
    offer.rubyBefore = details->GetInt("BEFORE_RUBY");
    offer.rubySold = details->GetInt("SELL_RUBY");
    offer.storePriceBefore = details->GetString("BEFORE_OS_PRICE_NAME");
    offer.discountRate = details->GetInt("DISCOUNT_RATE");
    offer.eventId = event.GetInt("EVENT_ID");
    offer.eventBillingItemId = details->GetInt("EVENT_BILLING_ITEM_ID");
    // The last offer read is the one shown: one whose store product is unknown is not opened, even
    // after an earlier offer of the same login asked for the screen.
    SceneMainField::Get().spotDiscountPending = offer.BillingRow() != nullptr;
}

}  // namespace

void LoadLoginAccountState(const PropertyTree& reply, const PropertyTree& data) {
    GameStateManager& state = GameStateManager::Get();
    state.LoadTown(data, true);
    TownObject* own = state.GetMyTown();
    if (!own) return;
    own->accountNo = state.ownAccountNo;
    const std::string& platformNickname = TandrelManager::Get().nickname;
    own->nickname = platformNickname.empty() ? SceneTitle::Get().AccountName() : platformNickname;
    LoadTownCounters(data, *own);
    LoadUserSettings(state.ownAccountNo);
    own->lairCount = data.GetInt("LAIR_COUNT");
    state.LoadFieldObjects(data, state.ownAccountNo, true);
    LoadTileGroups(data, *own);
    state.LoadDragons(data, state.ownAccountNo, true);
    LoadMatingReceipts(data, *own);
    LoadResearches(data, *own, 0);
    own->messageWallLastNo = data.GetInt("MESSAGE_WALL_LAST_NO");
    own->LoadInventory(data, true);
    own->LoadDragonBalls(data, true);
    own->LoadCollectionItems(data);
    own->LoadTournament(data);
    state.LoadQuests(reply, true);
    state.LoadSocialTowns(data);
    if (!LoadProfileList(data)) StoreOwnProfile(state);
}

void LoadLoginEvents(const PropertyTree& data) {
    SceneDailyEventPopup::Get().ClearDayRewards();
    SceneMainField& field = SceneMainField::Get();
    field.dailyEventPopupPending = false;
    field.spotDiscountPending = false;
    if (!ListWithinBounds(data, "EVENTS", kMaxLoginEvents)) {
        LogPrintf("Error : the login's events are past their bound; none is read\n");
        return;
    }
    for (int32_t i = 0, size = data.GetArraySize("EVENTS"); i < size; ++i) {
        const PropertyTree* event = data.GetObject("EVENTS", i);
        if (!event) continue;
        if (event->GetInt("EVENT_TYPE") == kDailyBonusEvent) {
            LoadDailyBonus(*event);
        } else if (event->GetInt("EVENT_TYPE") == kDiscountOfferEvent) {
            LoadDiscountOffer(*event);
        }
    }
}

void LoadLoginFeatureFlags(const PropertyTree& data) {
    GameStateManager& state = GameStateManager::Get();
    state.friendListLoaded = data.GetInt("INCLUDE_FRIEND") > 0;
    state.inventoryLoaded = data.GetInt("INCLUDE_INVENTORY") > 0;
    state.dragonBallListLoaded = data.GetInt("INCLUDE_DRAGON_BALL") > 0;
    LoginFeatureFlags flags;
    flags.includeKakaoInventory = data.GetInt("INCLUDE_KAKAO_INVENTORY");
    flags.includePresentInventory = data.GetInt("INCLUDE_PRESENT_INVENTORY");
    flags.includeRemainMatingCntOfDay = data.GetInt("INCLUDE_REMAIN_MATING_CNT_OF_DAY");
    flags.includeRubyPresent = data.GetInt("INCLUDE_RUBY_PRESENT");
    FeatureManager::SetLoginFlags(flags);
    if (TownObject* own = state.GetMyTown()) {
        own->lairExpandStep = data.HasKey("LAIR_EXPAND_STEP") ? data.GetInt("LAIR_EXPAND_STEP") : 0;
    }
}

void LoadLoginEventPresents(const PropertyTree& data) {
    if (FeatureManager::IsEnable(kPresentInventoryFeature)) {
        if (data.HasKey("IS_NEW_PRESENT") && data.GetString("IS_NEW_PRESENT") == "Y") SceneMainField::Get().SetNewGiftFlag(true);
        return;
    }
    if (data.GetArraySize("EVENT_PRESENTS") < 1 || !data.GetObject("EVENT_PRESENTS", 0)) return;
    RewardEventGroups groups;
    for (int32_t i = 0, size = data.GetArraySize("EVENT_PRESENTS"); i < size; ++i) {
        const PropertyTree* present = data.GetObject("EVENT_PRESENTS", i);
        if (!present) continue;
        RewardEventGroup& group = groups[present->GetInt("EVENT_PRESENT_TASK_ID")];
        group.name = present->GetString("NAME");
        group.AddReward(present->GetObject("REWARD"));
    }
    QueueRewardEvents(groups);
}
