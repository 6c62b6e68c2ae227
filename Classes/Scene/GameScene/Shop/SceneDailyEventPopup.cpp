/*
 * Shows the login calendar from data that must be filled in before the scene opens. OnInit stamps
 * the date and builds the day panels, OnDraw then blinks the focus day, and MsgProc handles the
 * buttons. Taking the reward either sends the request at once or first asks in a box, whose answer
 * comes back through OnPopupResult; both ways end in TakeDailyBonus. Hiding the scene clears the
 * day entries, so they must be filled again before the next opening.
 */
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"

#include "App/Clock.h"
#include "App/DateUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Data/UsableItemMasterRecord.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"

namespace daily_event_popup {
constexpr const char* kBackPanel = "pnl_bg";
constexpr const char* kCommand = "GetDailyBonus";
constexpr const char* kBlinkOn = "2_title\\daily_05.png";
constexpr const char* kBlinkOff = "2_title\\daily_06.png";

// A null parent gives null, so lookups can be nested without a check at each step.
UIElement* Find(const UIElement* parent, const std::string& name) {
    return parent != nullptr ? SceneManager::FindChildByName(parent, name, true) : nullptr;
}

bool IsCurrencyAmount(const DailyEventData::DayReward& day) {
    return day.kind == OBJECT_KIND_CURRENCY && day.count >= 1;
}

// Keeps the size the layout gave the widget: it is read before the picture is put in and set again
// afterwards, so a picture of another size does not upset the card.
void PutPicture(UIElement* widget, const char* name) {
    auto* image = dynamic_cast<UIPanelImage*>(widget);
    if (image == nullptr) return;
    const UISize size = image->GetSize();
    image->Show();
    if (ShopPicture::Put(image, name)) image->SetSize(size.width, size.height);
    image->SetImageName(name);
}
// An item's day draws the item (the energy pack of the second day), so that no card stands empty.
void ShowItemOfTheDay(UIElement& panel, const DailyEventData::DayReward& day) {
    const DataManager* store = GetDataManager();
    if (day.kind != OBJECT_KIND_USABLE_ITEM || day.count < 1 || store == nullptr) return;
    const auto item = store->usableItems.find(day.id);
    if (item == store->usableItems.end() || item->second.image.empty()) return;
    // A panel without "img_item" is harmless, since PutPicture returns on a null widget.
    PutPicture(Find(&panel, "img_item"), (item->second.image + ".png").c_str());
}
}  // namespace daily_event_popup

SceneDailyEventPopup& SceneDailyEventPopup::Get() { return KeptScene<SceneDailyEventPopup>::Get(); }

void SceneDailyEventPopup::Register() { KeptScene<SceneDailyEventPopup>::Register(kName); }

// Keep here and Forget in the destructor frame the object's life, so the shared access through Get
// must not be relied on after destruction.
SceneDailyEventPopup::SceneDailyEventPopup() : Scene(kName) { KeptScene<SceneDailyEventPopup>::Keep(this); }

SceneDailyEventPopup::~SceneDailyEventPopup() { KeptScene<SceneDailyEventPopup>::Forget(this); }

const DailyEventData::DayReward* SceneDailyEventPopup::GetTodayReward() const {
    // Day 1 is entry 0. A focus day of 0 gives -1, and day 8 with seven entries gives 7; both
    // return null.
    const int32_t index = data.focusDay - 1;
    if (index < 0 || static_cast<size_t>(index) >= data.days.size()) return nullptr;
    return &data.days[index];
}

std::string SceneDailyEventPopup::CurrencyText(const DailyEventData::DayReward& day) {
    using namespace daily_event_popup;
    if (!IsCurrencyAmount(day)) return {};
    const std::string count = std::to_string(day.count);
    if (day.id == CURRENCY_CASH) return "r " + count;
    if (day.id == CURRENCY_GOLD) return "g " + count;
    return count;
}

void SceneDailyEventPopup::OnInit() {
    // The date is stamped on opening, not on taking the reward, so a calendar that is closed or
    // postponed also counts as shown today.
    SetUserSettingInt("DAILY_EVENT_YEAR", GetLocalYear());
    SetUserSettingInt("DAILY_EVENT_MONTH", GetLocalMonth());
    SetUserSettingInt("DAILY_EVENT_DAY", GetLocalDay());
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneDailyEventPopup::BuildUI() {
    using namespace daily_event_popup;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // The panel exists only after the template is built. If it is missing, Find returns null for
    // each day and the loop does nothing.
    const UIElement* back = GetChild(kBackPanel);
    // The loop runs over the seven panels, not the entries: a panel without an entry is hidden,
    // and entries past the seventh are not drawn.
    for (int32_t i = 0; i < kDays; ++i) {
        UIElement* panel = Find(back, "pnl_item_" + std::to_string(i));
        if (panel == nullptr) continue;
        if (static_cast<size_t>(i) >= data.days.size()) {
            panel->Hide();
            continue;
        }
        ShowItemOfTheDay(*panel, data.days[i]);
        UIElement* currency = Find(panel, "txt_currency");
        if (currency == nullptr) continue;
        const std::string text = CurrencyText(data.days[i]);
        if (text.empty()) {
            currency->Hide();
        } else {
            currency->SetText(text);
        }
    }
    PutPicture(Find(back, "img_npc"), "voro.png");
    // On the last day the reward button is the only one left, and TapReward then sends without
    // asking.
    if (data.focusDay >= kDays) {
        if (UIElement* postpone = Find(this, "btn_postpone")) postpone->Hide();
        if (UIElement* exit = Find(this, "btn_exit")) exit->Hide();
        if (UIElement* reward = Find(this, "btn_reward")) {
            // The button stands centred across the screen, at its own height.
            const int32_t parentX = reward->GetAbsolutePosition().x - reward->GetPosition().x;
            const int32_t x = (ScreenWidth() - reward->GetSize().width) / 2;
            reward->SetPosition(x - parentX, reward->GetPosition().y);
        }
    }
    // The cycle starts in its lit half with the flag already true, so OnDraw changes nothing until
    // 400 ms have passed.
    blinkStartMs_ = GetSteadyTimeMs();
    blinkOn_ = true;
}

// The background swaps only at the two edges of the cycle, not on every frame.
void SceneDailyEventPopup::OnDraw(UIPoint) {
    using namespace daily_event_popup;
    // A focus day without a panel finds no background, and then nothing blinks.
    auto* background = dynamic_cast<UIPanelImage*>(
        Find(Find(GetChild(kBackPanel), "pnl_item_" + std::to_string(data.focusDay - 1)), "img_item_bg"));
    if (background == nullptr) return;
    // The phase runs from 0 to 799: below 400 is lit, the rest unlit. After 1000 ms it is 200, so
    // the panel is lit again.
    const int64_t phase = (GetSteadyTimeMs() - blinkStartMs_) % (2 * kBlinkHalfMs);
    if (phase < kBlinkHalfMs && !blinkOn_) {
        ShopPicture::Put(background, kBlinkOn);
        background->SetImageName(kBlinkOn);
        blinkOn_ = true;
    } else if (phase >= kBlinkHalfMs && blinkOn_) {
        ShopPicture::Put(background, kBlinkOff);
        background->SetImageName(kBlinkOff);
        blinkOn_ = false;
    }
}

// Events other than clicks, and clicks on other names, are ignored. Postpone differs from exit
// only in closing without the sound.
int32_t SceneDailyEventPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    if (name == "btn_exit") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        manager.CloseScene(kName);
    } else if (name == "btn_postpone") {
        manager.CloseScene(kName);
    } else if (name == "btn_reward") {
        TapReward();
    }
    return 1;
}

void SceneDailyEventPopup::TapReward() {
    using namespace daily_event_popup;
    const DailyEventData::DayReward* today = GetTodayReward();
    if (today == nullptr) return;
    SceneManager& manager = SceneManager::Get();
    // This test comes before the last-day test, so a day that gives no currency amount only shows
    // a notice and sends no request, even on day seven.
    if (!IsCurrencyAmount(*today)) {
        manager.ShowBox(OkNotice(::GetText("SceneDailyEventPopup.0000")));
    } else if (data.focusDay >= kDays) {
        TakeDailyBonus(kCommand);
    } else {
        // The first button carries this scene's name and the command that TakeDailyBonus accepts;
        // the second has neither, so declining sends nothing.
        manager.ShowBox(
            {.message = ::GetText("SceneDailyEventPopup.0001"),
             .splitMessage = true,
             .buttons = {
                 {.text = ::GetText("SceneDailyEventPopup.0002"), .target = kName, .command = kCommand},
                 {.text = ::GetText("SceneManager.0001")}}});
    }
}

void SceneDailyEventPopup::OnPopupResult(const std::string& command) {
    // Only the shown bonus board takes its day's bonus.
    if (IsShown()) TakeDailyBonus(command);
}

bool SceneDailyEventPopup::TakeDailyBonus(const std::string& command) {
    if (command != daily_event_popup::kCommand) return false;
    // Only a result of 1 opens "Loading". The function still returns true otherwise, as its result
    // tells that the command was known, not that the request went out.
    if (RequestEventReceiveDailyBonusStraight(data.eventId, data.focusDay) == 1)
        SceneManager::Get().OpenScene("Loading");
    return true;
}
