#include "Scene/GameScene/Shop/ShopAccountHooks.h"

#include "App/DateUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ScreenRoles.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "State/AccountReset.h"
#include "State/LoginReplyTable.h"

namespace {

constexpr int32_t kDailyBonusEvent = 5;
constexpr int32_t kDiscountOfferEvent = 7;
constexpr int32_t kCalendarDays = 7;
// A login carries a handful of events and a calendar a row per day: lists past these bounds are
// damaged, and each daily-bonus event adds its seven days, so the events are bounded too.
constexpr int32_t kMaxLoginEvents = 64;
constexpr int32_t kMaxCalendarDayRows = 31;

bool CalendarShownToday() {
    return GetUserSettingInt("DAILY_EVENT_YEAR") == GetLocalYear() &&
           GetUserSettingInt("DAILY_EVENT_MONTH") == GetLocalMonth() &&
           GetUserSettingInt("DAILY_EVENT_DAY") == GetLocalDay();
}

void LoadDailyBonus(StartOfFieldFlags& flags, const PropertyTree& event) {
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
    for (int32_t day = 0; day < kCalendarDays; ++day) calendar.AddDayReward(OBJECT_KIND_NOT_TAKEN, -1, -1);
    for (int32_t i = 0, size = details->GetArraySize("DAYS"); i < size; ++i) {
        const PropertyTree* day = details->GetObject("DAYS", i);
        const PropertyTree* reward = day ? day->GetObject("REWARD") : nullptr;
        if (!reward) continue;
        calendar.SetDayReward(day->GetInt("DAY") - 1, reward->GetInt("OBJECT_KIND"), reward->GetInt("REF_ID"),
                              reward->GetInt("CNT"));
    }
    data.focusDay = details->GetInt("FOCUS_DAY");
    flags.SetDailyEventPending(true);
}

void LoadDiscountOffer(StartOfFieldFlags& flags, const PropertyTree& event) {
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
    flags.SetSpotDiscountPending(offer.BillingRow() != nullptr);
}

}  // namespace

void LoadLoginEvents(StartOfFieldFlags& flags, const PropertyTree& data) {
    SceneDailyEventPopup::Get().ClearDayRewards();
    flags.SetDailyEventPending(false);
    flags.SetSpotDiscountPending(false);
    if (!ListWithinBounds(data, "EVENTS", kMaxLoginEvents)) {
        LogPrintf("Error : the login's events are past their bound; none is read\n");
        return;
    }
    for (int32_t i = 0, size = data.GetArraySize("EVENTS"); i < size; ++i) {
        const PropertyTree* event = data.GetObject("EVENTS", i);
        if (!event) continue;
        if (event->GetInt("EVENT_TYPE") == kDailyBonusEvent) {
            LoadDailyBonus(flags, *event);
        } else if (event->GetInt("EVENT_TYPE") == kDiscountOfferEvent) {
            LoadDiscountOffer(flags, *event);
        }
    }
}

void RegisterShopAccountHooks(const ShopHookViews& field) {
    RegisterLoginReplyPart(LoginReplyPart::Events, [field](const LoginReply& login) {
        LoadLoginEvents(field.startFlags(), login.data);
    });
    SetScreenOfRole(ScreenRole::SpotDiscount, SceneSpotDiscount::kName);
    // The limited purchases counted belong to the account.
    AddAccountStateForgetter([] { SceneShopCatalog::Get().ForgetAccount(); });
}
