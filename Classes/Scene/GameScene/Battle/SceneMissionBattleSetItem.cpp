/*
 * Runs the start-item popup from its slide-in to the start of the fight. OnInit records the home
 * and start positions, which the phases need, and sets the first phase; from then on SetPhase
 * prepares each movement and OnDraw places the widgets by the time since the phase began. Between
 * the popup's movement and the title's, clicks are taken: the ticks live only in the check images,
 * and the start button turns them into the ids of the mission request. OnMissionStarted marks the
 * time of the reply, OnUpdate waits out the delay, and the end of the title closes the scene and
 * starts the battle.
 */
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/BattlePictureSets.h"
#include "Scene/GameScene/Battle/BattlePixels.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"

namespace {

// The order of the phases matters: each value is an index into kPhaseMs, and OnDraw tells popup
// movement from title movement by comparing against kPopupBounce and kPopupTitleIn.
constexpr int32_t kPopupSlide = 0;
constexpr int32_t kPopupBounce = 1;
constexpr int32_t kPopupIdle = 2;
constexpr int32_t kPopupTitleIn = 3;
constexpr int32_t kPopupTitleDrift = 4;
constexpr int32_t kPopupTitleOut = 5;
constexpr const char* kBackScreen = "Background_BackScreen";
constexpr int32_t kFightImageWidth = 536;
constexpr const char* kFightWhiteFlash = "effect_battle_init_white";
constexpr int32_t kTilesPerRow = 6;
constexpr int32_t kMaxTileGap = 28;
constexpr int32_t kTileRowGap = 10;

const MissionBattleStartItemMasterRecord* StartItemRowOf(int32_t id) {
    return FindMasterRow(&DataManager::battleStartItems, id);
}

// Without a data manager the count is 0, so callers see an empty table: no item is ticked and
// BuildUI hides the buttons.
size_t StartItemRowCount() {
    const DataManager* store = GetDataManager();
    return store != nullptr ? store->battleStartItems.size() : 0;
}

}  // namespace

SceneMissionBattleSetItem::SceneMissionBattleSetItem() : Scene(kSceneName) {}

void SceneMissionBattleSetItem::Register() {
    SceneManager::RegisterScene(kSceneName, [] { return std::make_unique<SceneMissionBattleSetItem>(); });
}

SceneMissionBattleSetItem* SceneMissionBattleSetItem::Find() {
    return SceneManager::Get().GetScene<SceneMissionBattleSetItem>(kSceneName);
}

// Button n stands for the id SmallestItemId() + n, so the ids of the table have to run without
// gaps from this one. An empty table gives 0.
int32_t SceneMissionBattleSetItem::SmallestItemId() {
    const DataManager* store = GetDataManager();
    return store != nullptr && !store->battleStartItems.empty() ? store->battleStartItems.begin()->first : 0;
}

UIElement* SceneMissionBattleSetItem::Popup() const { return GetChild("pnl_popup"); }

UIElement* SceneMissionBattleSetItem::ItemButton(int32_t index) const {
    UIElement* popup = Popup();
    return popup != nullptr ? popup->GetChild(kItemPrefix + std::to_string(index)) : nullptr;
}

UIElement* SceneMissionBattleSetItem::TitleImage(int32_t index) const {
    UIElement* fight = GetChild("pnl_fight");
    return fight != nullptr ? fight->GetChild("img_fight_" + std::to_string(index)) : nullptr;
}

// The whole rest of the name must be a number that fits: "btn_item_12" gives 12, while
// "btn_item_", "btn_item_3x" and a number too large for int32_t give -1. from_chars accepts a
// minus sign, hence the separate test for a negative index.
int32_t SceneMissionBattleSetItem::ItemIndexOf(std::string_view widgetName) {
    const std::string_view prefix = kItemPrefix;
    if (!widgetName.starts_with(prefix)) return -1;
    const std::string_view digits = widgetName.substr(prefix.size());
    int32_t index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || index < 0)
        return -1;
    return index;
}

// Gold is looked at before cash and cash before energy, the same order as in ShortageOf, so the
// price shown is the one tested at the tick.
std::string SceneMissionBattleSetItem::PriceText(const MissionBattleStartItemMasterRecord& row) {
    if (row.try_gold >= 1) return "g " + std::to_string(row.try_gold);
    if (row.try_cash >= 1) return "c " + std::to_string(row.try_cash);
    if (row.try_energy >= 1) return "e " + std::to_string(row.try_energy);
    // A heart price is never shown: the tick still asks for the hearts.
    return {};
}

std::string SceneMissionBattleSetItem::ItemTitle(const MissionBattleStartItemMasterRecord& row) {
    const std::string& text = row.description;
    size_t end = text.find("\xEF\xBC\x9A");  // the full-width colon
    // find returns npos, the largest size_t, when there is no match. The minimum therefore picks
    // whichever colon comes first, and with neither present substr takes the whole text.
    end = std::min(end, text.find(':'));
    return text.substr(0, end);
}

// Only the first currency with a price of at least 1 decides; later prices are not looked at. For
// an item of 300 gold against an enemy that costs 200, a town holding 500 gets -1 (500 - 200 >=
// 300) and one holding 499 gets 0, the index of gold.
int32_t SceneMissionBattleSetItem::ShortageOf(const MissionBattleStartItemMasterRecord& item,
                                              const MissionBattleEnemyMasterRecord& enemy,
                                              const TownObject& town) {
    // The position in this array is the currency number passed to HeldCurrency and TryCost and
    // returned to the caller, so the order must stay gold, cash, energy, heart.
    const int32_t prices[] = {item.try_gold, item.try_cash, item.try_energy, item.try_heart};
    for (int32_t currency = 0; currency < 4; ++currency) {
        if (prices[currency] < 1) continue;
        const int64_t held = town.HeldCurrency(currency);
        // Each item is tested alone at its tick, against what the fight itself will cost.
        return held - enemy.TryCost(currency) >= prices[currency] ? -1 : currency;
    }
    return 4;
}

// The scene can be opened again, so the reply mark and the sent flag of the last opening are
// cleared first. SetPhase comes after BuildUI because the slide distance is taken from the
// positions recorded there.
void SceneMissionBattleSetItem::OnInit() {
    replyMarkMs = -1;
    startSent = false;
    BuildUI();
    SetPhase(kPopupSlide);
}

void SceneMissionBattleSetItem::BuildUI() {
    LoadBattlePictureSets();
    // The arena dims under the picker as under every other popup, until the fight's title comes.
    AddChild(SceneManager::Get().CreateUIElement("BackScreen", kBackScreen), false);
    SceneManager::Get().BuildUITemplate(kSceneName, this);
    LayOutItemTiles(static_cast<int32_t>(StartItemRowCount()));
    const int32_t width = ScreenWidth();
    const int32_t height = ScreenHeight();
    if (UIElement* popup = Popup()) {
        popupHomePos = popup->GetAbsolutePosition();
        // The popup waits with its top at the bottom edge of the screen, just out of sight, and
        // keeps its x, so the slide is purely vertical.
        popupStartPos = {popupHomePos.x, height};
        popup->SetPosition(popupStartPos.x, popupStartPos.y);
    }
    UIElement* fight = GetChild("pnl_fight");
    if (fight != nullptr) fight->Hide();
    if (UIElement* background = GetChild("pnl_effect_bg")) {
        if (auto* white = dynamic_cast<UISpriteBox*>(background->GetChild("ani_effect_white"))) {
            white->Hide();
            // The flash covers the whole screen, with its sprite drawn from the middle of the box.
            // It stays hidden until StartFightTitle shows it.
            white->SetSize(width, height);
            white->spriteOffset = {width / 2, height / 2};
        }
    }
    for (int32_t i = 0; i < 2; ++i) {
        UIElement* image = TitleImage(i);
        if (image == nullptr) continue;
        titleHomePos[i] = image->GetAbsolutePosition();
        // The first image waits its own width left of the screen and the second starts at the
        // right edge, so they come in from opposite sides.
        titleStartPos[i] = {i == 0 ? -kFightImageWidth : width, titleHomePos[i].y};
        image->SetPosition(titleStartPos[i].x, titleStartPos[i].y);
    }
    // The panel moves to the origin only after the absolute home positions of its images were
    // read. From here on those values can be passed to SetPosition on the images directly; moving
    // the panel earlier would change what is recorded as home.
    if (fight != nullptr) fight->SetPosition(0, 0);
    titleRestPos = titleStartPos;

    const int32_t first = SmallestItemId();
    for (size_t n = 0; n < StartItemRowCount(); ++n) {
        UIElement* button = ItemButton(static_cast<int32_t>(n));
        const MissionBattleStartItemMasterRecord* row = StartItemRowOf(first + static_cast<int32_t>(n));
        if (button == nullptr || row == nullptr) continue;
        if (UIElement* check = SceneManager::FindChildByName(button, "img_check", true)) check->Hide();
        if (UIElement* price = SceneManager::FindChildByName(button, "txt_currency_amount", true))
            price->SetText(PriceText(*row));
        if (UIElement* title = SceneManager::FindChildByName(button, "txt_name", true))
            title->SetText(ItemTitle(*row));
    }
    // Buttons the table has no row for stand for nothing.
    for (int32_t n = static_cast<int32_t>(StartItemRowCount());; ++n) {
        UIElement* button = ItemButton(n);
        if (button == nullptr) break;
        button->Hide();
    }
}

// The tiles of the table's items in rows of up to six, each row centred and spread over the
// popup's width; the popup grows by a row for each row past the first, its comment and start
// button moving down with it, and stays centred on the screen. Done before the popup's home is
// read, so the slide ends where the tiles were laid out.
void SceneMissionBattleSetItem::LayOutItemTiles(int32_t count) {
    UIElement* popup = Popup();
    UIElement* first = ItemButton(0);
    if (popup == nullptr || first == nullptr) return;
    int32_t buttons = 0;
    while (ItemButton(buttons) != nullptr) ++buttons;
    // Rows beyond the available buttons are left out, which keeps ItemButton(n) from being null in
    // the loop below.
    count = std::clamp(count, 0, buttons);
    const UISize tile = first->GetSize();
    const int32_t top = first->GetPosition().y;
    const int32_t popupWidth = popup->GetSize().width;
    // The first tile's left margin is taken on both sides. Its position is read before the loop,
    // because the loop moves that tile too.
    const int32_t band = popupWidth - 2 * first->GetPosition().x;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t row = n / kTilesPerRow;
        const int32_t inRow = std::min(kTilesPerRow, count - row * kTilesPerRow);
        // The gap shrinks below kMaxTileGap when a full row would not fit, and a single tile gets
        // none, which avoids dividing by zero. With a popup 800 wide, a band of 740 and tiles 100
        // wide, eight items make a row of six with gap 28 starting at x 30, and a row of two that
        // is 228 wide and starts at x 286.
        const int32_t gap = inRow > 1 ? std::min(kMaxTileGap, (band - inRow * tile.width) / (inRow - 1)) : 0;
        const int32_t rowWidth = inRow * tile.width + (inRow - 1) * gap;
        ItemButton(n)->SetPosition((popupWidth - rowWidth) / 2 + (n % kTilesPerRow) * (tile.width + gap),
                                   top + row * (tile.height + kTileRowGap));
    }
    // Rounds up to whole rows: 6 items give 1 row and 7 give 2. Only the rows past the first add
    // height, and the maximum keeps a count of 0 from shrinking the popup.
    const int32_t rows = (count + kTilesPerRow - 1) / kTilesPerRow;
    const int32_t extra = std::max(0, rows - 1) * (tile.height + kTileRowGap);
    for (const char* below : {"txt_comment", "btn_start"}) {
        if (UIElement* widget = popup->GetChild(below))
            widget->SetPosition(widget->GetPosition().x, widget->GetPosition().y + extra);
    }
    const int32_t height = popup->GetSize().height + extra;
    popup->SetSize(popupWidth, height);
    // A popup taller than the screen is held at the top edge instead of getting a negative y.
    popup->SetPosition(popup->GetPosition().x, std::max(0, (ScreenHeight() - height) / 2));
}

void SceneMissionBattleSetItem::SetPhase(int32_t phase) {
    // Taken before the switch, because the bounce case replaces popupStartPos and still needs the
    // full slide distance.
    const float distance = static_cast<float>(popupStartPos.y - popupHomePos.y);
    switch (phase) {
        case kPopupSlide:
            // The slide goes a fiftieth past home. For a distance of 500 it covers 510 and ends 10
            // above home.
            bounceDistance = static_cast<float>(WholePixels(distance * 51.0f / 50.0f));
            break;
        case kPopupBounce:
            // The bounce spans twice the overshoot, 20 for a distance of 500, so it swings from 10
            // above home to 10 below. Its base is the place where the slide ended.
            bounceDistance = static_cast<float>(WholePixels(distance * 2.0f / 50.0f));
            if (UIElement* popup = Popup()) popupStartPos = popup->GetAbsolutePosition();
            break;
        case kPopupTitleIn:
            vesk::SoundManager::Get().PlaySound("fight_title_sound", false);
            if (UIElement* popup = Popup()) popup->SetPosition(popupHomePos.x, popupHomePos.y);
            for (int32_t i = 0; i < 2; ++i) {
                // The images stop 7 pixels short of home, each on the side it came from; the drift
                // then carries them across it.
                const int32_t target = i == 0 ? titleHomePos[0].x - 7 : titleHomePos[1].x + 7;
                titleTravel[i] = static_cast<float>(target - titleRestPos[i].x);
                // This is the factor that makes the remaining way equal to the whole travel at the
                // phase's start. The 535 is the length of this phase in kPhaseMs, and the two have
                // to change together.
                titleAccel[i] = titleTravel[i] / 535.0f / 535.0f;
            }
            break;
        case kPopupTitleDrift:
            titleTravel = {15.0f, -15.0f};
            break;
        default:
            break;
    }
    popupPhase = phase;
    popupPhaseDurationMs = phase >= 0 && phase <= kPopupTitleOut ? kPhaseMs[phase] : 0;
    // Each phase counts from the moment it is set, so time by which the last frame overran the
    // previous phase is not carried over.
    popupPhaseStartMs = GetSteadyTimeMs();
}

// Movement depends on the clock and not on the number of frames, so a slow frame rate skips
// positions but does not lengthen a phase. The idle phase matches neither branch.
void SceneMissionBattleSetItem::OnDraw(UIPoint /*offset*/) {
    const float t = static_cast<float>(GetSteadyTimeMs() - popupPhaseStartMs);
    const float duration = static_cast<float>(popupPhaseDurationMs);
    if (popupPhase <= kPopupBounce) {
        StepPopup(t, duration);
    } else if (popupPhase >= kPopupTitleIn) {
        StepTitle(t, duration);
    }
}

void SceneMissionBattleSetItem::StepPopup(float t, float duration) {
    UIElement* popup = Popup();
    if (popup == nullptr) return;
    const float x = static_cast<float>(popupStartPos.x);
    const float y = static_cast<float>(popupStartPos.y);
    if (popupPhase == kPopupSlide) {
        if (t < duration) {
            popup->SetPosition(WholePixels(x), WholePixels(y - t * bounceDistance / duration));
            return;
        }
        // A frame rarely falls exactly on the end of the phase, so the end position is set
        // explicitly. SetPhase then reads it back as the base of the bounce.
        popup->SetPosition(WholePixels(x), WholePixels(y - bounceDistance));
        SetPhase(kPopupBounce);
        return;
    }
    if (t >= duration) {
        // The popup stays where the last frame put it, close to home, until the title puts it there.
        popupPhase = kPopupIdle;
        popupPhaseStartMs = GetSteadyTimeMs();
        return;
    }
    // The 350 ms hold three and a half swings of 100 ms. Even swings move down from the base and
    // odd ones move back up, so the curve ends halfway, at home height. With a bounceDistance of
    // 20, t = 120 gives k = 1, r = 20 and an offset of 20 - 4 = 16.
    const float swing = duration / 3.5f;
    const int32_t k = WholePixels(t / swing);
    const float r = t - static_cast<float>(k) * swing;
    const float offset =
        k % 2 == 0 ? r * bounceDistance / swing : bounceDistance - r * bounceDistance / swing;
    popup->SetPosition(WholePixels(x), WholePixels(y + offset));
}

void SceneMissionBattleSetItem::StepTitle(float t, float duration) {
    UIElement* images[] = {TitleImage(0), TitleImage(1)};
    // A missing image is passed over, so the title phases still run through to the start of the
    // battle.
    auto place = [&](int32_t i, float x, int32_t y) {
        if (images[i] != nullptr) images[i]->SetPosition(WholePixels(x), y);
    };
    if (popupPhase == kPopupTitleIn) {
        if (t < duration) {
            for (int32_t i = 0; i < 2; ++i) {
                const float left = duration - t;
                // The images slow down as they arrive, since the remaining way shrinks with the
                // square of the time left. With home x 200 the first image travels from -536 to
                // 193, which is 729 pixels; at half time a quarter of that is left and it stands
                // near x 11.
                place(i, static_cast<float>(titleRestPos[i].x) + titleTravel[i] - titleAccel[i] * left * left,
                      titleRestPos[i].y);
            }
            return;
        }
        for (int32_t i = 0; i < 2; ++i)
            place(i, static_cast<float>(titleRestPos[i].x) + titleTravel[i], titleRestPos[i].y);
        SetPhase(kPopupTitleDrift);
        return;
    }
    const float home0 = static_cast<float>(titleHomePos[0].x);
    const float home1 = static_cast<float>(titleHomePos[1].x);
    if (popupPhase == kPopupTitleDrift) {
        if (t < duration) {
            place(0, home0 - 7.0f + t * 15.0f / duration, titleHomePos[0].y);
            place(1, home1 + 7.0f - t * 15.0f / duration, titleHomePos[1].y);
            return;
        }
        place(0, home0 + 7.0f, titleHomePos[0].y);
        place(1, home1 - 7.0f, titleHomePos[1].y);
        SetPhase(kPopupTitleOut);
        return;
    }
    if (t < duration) {
        // One distance serves both images, in opposite directions. On a screen 1280 wide with home
        // x 200 it is 1273, which takes the first image from 207 to 1480, fully past the right
        // edge.
        const float travel = static_cast<float>(ScreenWidth() + 193) - home0;
        place(0, home0 + 7.0f + travel * t / duration, titleHomePos[0].y);
        place(1, home1 - 7.0f - travel * t / duration, titleHomePos[1].y);
        return;
    }
    for (int32_t i = 0; i < 2; ++i) {
        place(i, static_cast<float>(titleRestPos[i].x), titleRestPos[i].y);
        if (images[i] != nullptr) images[i]->Hide();
    }
    popupPhase = -1;  // done: nothing more moves
    SceneManager::Get().CloseScene(kSceneName);
    SceneMissionBattle::Get().StartBattle();
}

void SceneMissionBattleSetItem::OnUpdate() {
    // -1 means that no reply is being waited on. The mark is cleared before the title starts, so
    // one reply starts it once.
    if (replyMarkMs == -1) return;
    const int64_t delay = GameStateManager::Get().constants.MISSION_T_VALUE;
    if (GetSteadyTimeMs() < replyMarkMs + delay) return;
    replyMarkMs = -1;
    StartFightTitle();
}

// Only the time is noted here. A second call before the delay has passed starts the wait over.
void SceneMissionBattleSetItem::OnMissionStarted() { replyMarkMs = GetSteadyTimeMs(); }

// Ends the wait that ClickStart began by opening "Loading", and swaps the popup and its dimming
// for the title and the flash. The phase is set last, so the title's clock starts after everything
// is in place.
void SceneMissionBattleSetItem::StartFightTitle() {
    SceneManager::Get().CloseScene("Loading");
    if (UIElement* popup = Popup()) popup->Hide();
    if (UIElement* dim = GetChild(kBackScreen)) dim->Hide();
    if (UIElement* fight = GetChild("pnl_fight")) fight->Show();
    if (UIElement* background = GetChild("pnl_effect_bg")) {
        if (UIElement* white = background->GetChild("ani_effect_white")) white->Show();
    }
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    battle.ShowWinRateMark();
    battle.RefreshSkipButton();
    SetPhase(kPopupTitleIn);
}

bool SceneMissionBattleSetItem::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    // Only the end of the white flash matters here; other motions are passed over. Hiding the box
    // takes the flash off the screen while the title phases go on by their own clock.
    if (sprite == nullptr || sprite->GetCurrentMotion().name != kFightWhiteFlash) return false;
    if (UIElement* background = GetChild("pnl_effect_bg")) {
        if (UIElement* white = background->GetChild("ani_effect_white")) white->Hide();
    }
    return false;
}

int32_t SceneMissionBattleSetItem::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    // Clicks count only while the popup is idle, so a tap during the slide, the bounce or the
    // title neither ticks an item nor sends a request.
    if (popupPhase != kPopupIdle || event != kEventClick) return 1;
    if (name.starts_with(kItemPrefix)) {
        ClickItem(name);
    } else if (name == "btn_start") {
        ClickStart();
    }
    return 1;
}

// Turns a tick on or off. The visibility of img_check is the only record of a tick, and
// TickedItems reads it back; img_shadow is kept as its opposite. Unticking needs no test, while
// ticking needs the enemy's row and the town to work out what is affordable.
void SceneMissionBattleSetItem::ClickItem(const std::string& name) {
    const int32_t index = ItemIndexOf(name);
    UIElement* button = index >= 0 ? ItemButton(index) : nullptr;
    if (button == nullptr) return;
    static const MissionBattleStartItemMasterRecord kEmptyRow;
    const MissionBattleStartItemMasterRecord* found = StartItemRowOf(SmallestItemId() + index);
    const MissionBattleStartItemMasterRecord& row = found != nullptr ? *found : kEmptyRow;
    UIElement* check = SceneManager::FindChildByName(button, "img_check", true);
    UIElement* shadow = SceneManager::FindChildByName(button, "img_shadow", true);
    if (check != nullptr && check->IsRender()) {
        vesk::SoundManager::Get().PlaySound("Sound_battle_03", false);
        check->Hide();
        if (shadow != nullptr) shadow->Show();
    } else {
        const BattleCombatant* enemy = BattleCombatantPair::Get().Enemy();
        const MissionBattleEnemyMasterRecord* enemyRow =
            enemy != nullptr ? FindMasterRow(&DataManager::battleEnemies, enemy->number) : nullptr;
        TownObject* town = GameStateManager::Get().GetMyTown();
        if (enemyRow == nullptr || town == nullptr) {
            LogPrintf("Error : %s - %d\n", "MsgProc", 371);
        } else {
            const int32_t shortage = ShortageOf(row, *enemyRow, *town);
            if (shortage == -1) {
                if (check != nullptr) check->Show();
                if (shadow != nullptr) shadow->Hide();
            }
            // Currencies 0 to 3 choose the title of the warning. The value 4, an item without a
            // price, gives no warning and no tick.
            if (shortage >= 0 && shortage <= 3) {
                SceneManager::Get().ShowBox({.layout = "WarningPopup",
                                             .title = ::GetText("SceneMissionBattleSetItem", shortage),
                                             .message = ::GetText("SceneMissionBattleSetItem", 4),
                                             .buttons = {{.text = ::GetText("SceneManager", 5)}}});
            } else {
                vesk::SoundManager::Get().PlaySound("Sound_battle_02", false);
            }
        }
    }
    // The description is shown after ticking, unticking and refusal alike, so a player can read
    // about an item they cannot afford.
    if (UIElement* popup = Popup()) {
        if (UIElement* comment = popup->GetChild("txt_comment")) comment->SetText(row.description);
    }
}

// Ids are rebuilt from the button numbers: with a smallest id of 1001, a tick on button 2 gives
// "1003".
std::vector<std::string> SceneMissionBattleSetItem::TickedItems() const {
    std::vector<std::string> ids;
    const int32_t first = SmallestItemId();
    for (size_t n = 0; n < StartItemRowCount(); ++n) {
        UIElement* button = ItemButton(static_cast<int32_t>(n));
        UIElement* check =
            button != nullptr ? SceneManager::FindChildByName(button, "img_check", true) : nullptr;
        if (check != nullptr && check->IsRender())
            ids.push_back(std::to_string(first + static_cast<int32_t>(n)));
    }
    return ids;
}

void SceneMissionBattleSetItem::ClickStart() {
    if (startSent) return;
    const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
    const BattleCombatant* enemy = BattleCombatantPair::Get().Enemy();
    if (dragon == nullptr || enemy == nullptr) return;
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    battle.collectedDrops.clear();
    const std::vector<std::string> ids = TickedItems();
    // The flag is set to true or false on each start, so a bonus box chosen for an earlier battle
    // does not carry over.
    if (SceneMissionBattleResult* result = SceneMissionBattleResult::Find()) {
        result->SetBonusBox(std::find(ids.begin(), ids.end(), kBonusBoxItem) != ids.end());
    }
    battle.SetChosenStartItems(ids);
    // "Loading" waits for the reply, so it opens only once the request is on its way.
    if (RequestMissionStart(dragon->number, battle.missionNo, enemy->number, ids) != 1) return;
    startSent = true;
    SceneManager::Get().OpenScene("Loading");
}
