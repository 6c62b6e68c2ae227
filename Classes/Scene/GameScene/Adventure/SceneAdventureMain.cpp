/*
 * Runs one adventure as a step machine: SetStep does a step's entry work, and frames, ended
 * motions or taps bring the next step. OnUpdate counts out the opening, the item flight and the
 * scroll, OnAnimationEnd finishes the jumps and paces the landing, and MsgProc answers taps while
 * a choice or a poisoned group waits. The usual round is choice, collect, jump off, scroll,
 * landing, then choice again. The steps share currentPanel, which EnterChoice raises before a
 * waiting choice, so there it is one past the panel the dragon stands on.
 */
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"

#include <algorithm>
#include <limits>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Adventure/SceneAdventureRetryPopup.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"

namespace {

// The button's two labels are written into the game as they stand, not looked up among the texts.
constexpr const char* kAdvRetryLabel = "다시하기";
constexpr const char* kAdvGoOnLabel = "계속 탐험하기";
// Byte limits for FormatTextLimited: this one for the banner's collected count, the next for the
// shortage message of a retry.
constexpr size_t kAdvInfoBytes = 63;
constexpr size_t kAdvRetryBytes = 299;

std::string AdvSlot(const char* prefix, int32_t slot) { return prefix + std::to_string(slot); }

void AdvShowOk(const std::string& message) { SceneManager::Get().ShowBox(OkNotice(message)); }

// The record comes back as a copy, so callers hold nothing that points into the data manager's
// table.
AdventureMapMasterRecord AdvMapRecord(int32_t mapId) {
    // A map without a record costs nothing (a record of zeros); the look-up enters nothing.
    const DataManager* data = GetDataManager();
    if (data == nullptr) return {};
    const auto found = data->adventureMaps.find(mapId);
    return found != data->adventureMaps.end() ? found->second : AdventureMapMasterRecord{};
}

// A doubled price can pass 32 bits: 2 * 2147483647 is 4294967294, which becomes 2147483647 here
// instead of wrapping to -2 in the message.
int32_t AdvClampToInt(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

SceneAdventureMain& SceneAdventureMain::Get() { return KeptScene<SceneAdventureMain>::Get(); }

void SceneAdventureMain::Register() { KeptScene<SceneAdventureMain>::Register(kName); }

// Keep here and Forget in the destructor are a pair; a second constructor would need the same
// call.
SceneAdventureMain::SceneAdventureMain() : Scene(kName) { KeptScene<SceneAdventureMain>::Keep(this); }

SceneAdventureMain::~SceneAdventureMain() { KeptScene<SceneAdventureMain>::Forget(this); }

// Nothing opens the adventure yet (a scene opened anyway stays empty and says so in the log, in
// every build): its set-up (the board's source, the layout) does not exist.
void SceneAdventureMain::OnInit() { GAME_ASSERT(false && "the adventure island scene has no set-up"); }

// Returns a copy, so clearing the poison on it would not reach the board; EnterChoice looks into
// the map itself for that.
AdventureBoardEntry SceneAdventureMain::BoardEntry(int32_t index) const {
    const auto found = board.find(index);
    return found != board.end() ? found->second : AdventureBoardEntry{};
}

// Group 2 covers board indexes 6, 7 and 8. An index without an entry counts as unpoisoned, and so
// does a box after the antidote.
bool SceneAdventureMain::GroupPoisoned(int32_t group) const {
    for (int32_t slot = 0; slot < 3; ++slot) {
        if (BoardEntry(3 * group + slot).poisoned) return true;
    }
    return false;
}

UIElement* SceneAdventureMain::SceneWidget(const char* name) const {
    return SceneManager::FindChildByName(this, name, true);
}

// The search starts at the turn panel because the panels reuse the same child names, such as
// "ani_dragon". A panel that does not exist gives null.
UIElement* SceneAdventureMain::PanelWidget(int32_t panel, const std::string& name) const {
    UIPanel* turn = GetTurnPanel(panel);
    return turn != nullptr ? SceneManager::FindChildByName(turn, name, true) : nullptr;
}

// During the entry work the step field still holds the step being left, which is how EnterChoice
// tells a paid antidote from a landing. An unknown number changes nothing.
void SceneAdventureMain::SetStep(int32_t next) {
    switch (next) {
        case kAdventureOpening:
            stepFrames = kOpeningFrames;
            stepCounter = 0;
            for (int32_t slot = 0; slot < 3; ++slot) ShowIslandItem(slot, slot, false);
            break;
        case kAdventureChoice:
            EnterChoice(step);
            return;  // the choice's entry work sets the step it ends in
        case kAdventureCollectAndHop:
        case kAdventureCollectAndLeave:
            EnterCollect();
            break;
        case kAdventureJumpOff:
        case kAdventureJumpHome:
            EnterJump();
            break;
        case kAdventureScroll:
            EnterScroll();
            break;
        case kAdventureLanding:
            EnterLanding();
            break;
        case kAdventurePoisoned:
            EnterPoisoned();
            break;
        default:
            return;
    }
    step = next;
}

// Must run before EnterChoice raises currentPanel: the test for the last panel needs the panel the
// dragon stands on.
void SceneAdventureMain::ShowChoiceButton() {
    ShowIfPresent(SceneWidget("pnl_btn_adventure"), true);
    ShowIfPresent(SceneWidget("pnl_btn_adventure_disable"), false);
    UIElement* label = SceneWidget("txt_btn_adventure");
    const bool last = currentPanel == lastPanel;
    if (label != nullptr) label->SetText(last ? kAdvRetryLabel : kAdvGoOnLabel);
    if (last) ShowIfPresent(SceneWidget("pnl_btn_home_completed"), true);
}

// Settles what follows the opening, a landing or an antidote. After a landing on panel 3 without
// poison, currentPanel becomes 4 and the step waits for a tap; with poison it stays 3 and the
// poisoned step waits instead. Code that runs in either step must allow for this difference of
// one.
void SceneAdventureMain::EnterChoice(int32_t from) {
    if (from != kAdventurePoisoned) {
        // The start island does not wait: the dragon hops to panel 1 at once.
        if (currentPanel < 1) {
            SetStep(kAdventureJumpOff);
            currentPanel += 1;
            return;
        }
        if (GroupPoisoned(currentPanel - 1)) {
            SetStep(kAdventurePoisoned);
            return;
        }
        ShowChoiceButton();
        currentPanel += 1;
        step = kAdventureChoice;
        return;
    }
    // The antidote was paid: the poisoned boxes show what they hold.
    ShowChoiceButton();
    const int32_t group = currentPanel - 1;
    // Panel 3 is group 2, so the loop visits 6 to 8 and turns them back into slots 0 to 2. The
    // flag is cleared before ShowIslandItem, which would otherwise pick the poison picture again,
    // and currentPanel rises only after the loop because the widgets are found through it.
    for (int32_t index = 3 * group; index < 3 * group + 3; ++index) {
        auto found = board.find(index);
        if (found == board.end() || !found->second.poisoned) continue;
        found->second.poisoned = false;
        ShowIslandItem(index - 3 * group, index, true);
        if (found->second.IsAmountKind()) ShowValueLabel(currentPanel, index - 3 * group, found->second);
    }
    // When this motion ends, OnAnimationEnd gives the cursor "minimap_blue", the motion of an
    // unpoisoned panel.
    UIElement* cursor = SceneWidget("ani_map_cursor");
    PlayWidgetMotion(cursor, "minimap_03");
    ShowIfPresent(cursor, true);
    currentPanel += 1;
    step = kAdventureChoice;
}

// Both callers check IsAmountKind first, since the value of other kinds is not an amount to show.
void SceneAdventureMain::ShowValueLabel(int32_t panel, int32_t slot, const AdventureBoardEntry& entry) {
    UIElement* label = PanelWidget(panel, AdvSlot("txt_item_value_", slot));
    if (label == nullptr) return;
    label->SetText(std::to_string(entry.value));
    label->SetRender(true);
}

// Entered from a waiting choice, so currentPanel is the next panel and currentPanel - 1 the one
// being emptied. On the last panel there is no next one, hence the check against lastPanel.
void SceneAdventureMain::EnterCollect() {
    if (currentPanel >= 1) {
        for (int32_t slot = 0; slot < 3; ++slot) {
            if (currentPanel <= lastPanel)
                PlayWidgetMotion(PanelWidget(currentPanel, AdvSlot("ani_item_", slot)),
                                 "box_down_open_item_repeat");
            ShowIfPresent(PanelWidget(currentPanel - 1, AdvSlot("txt_item_value_", slot)), false);
        }
    }
    stepFrames = kFlightFrames;
    stepCounter = 0;
}

// The dragon leaves currentPanel - 1; on the start island currentPanel is still 0 and the panel is
// held at 0. Resetting minimapTick restarts the minimap's hop, which shows the cursor again at its
// end. A jump home does not run UpdateMinimap, so there the cursor stays hidden.
void SceneAdventureMain::EnterJump() {
    ShowIfPresent(SceneWidget("ani_map_cursor"), false);
    const int32_t panel = currentPanel - 1 < 1 ? 0 : currentPanel - 1;
    PlayDragonMotion("adventure_jump", panel);
    PlayWidgetMotion(PanelWidget(panel, "ani_island_big"), "big_island_jump");
    minimapTick = 0;
}

// currentPanel is now the panel sliding in. Its dragon and items stay hidden until the landing
// shows them.
void SceneAdventureMain::EnterScroll() {
    ShowIfPresent(PanelWidget(currentPanel, "ani_dragon"), false);
    for (int32_t slot = 0; slot < 3; ++slot)
        ShowIfPresent(PanelWidget(currentPanel, AdvSlot("ani_item_", slot)), false);
    stepFrames = kScrollFrames;
    stepCounter = 0;
    scrollRemaining = ScreenWidth();
}

// The four counters track how far the boxes have come and must restart for each panel. Only box 0
// is started here, so startedBoxCount ends at 1; LandingMotionEnded starts the other two. The
// items get their pictures now but stay hidden until Reveal.
void SceneAdventureMain::EnterLanding() {
    startedBoxCount = openedBoxCount = revealedItemCount = valueLabelCount = 0;
    const int32_t group = currentPanel - 1;
    for (int32_t slot = 0; slot < 3; ++slot) ShowIslandItem(slot, 3 * group + slot, false);
    PlayDragonMotion("adventure_down", currentPanel);
    ShowIfPresent(PanelWidget(currentPanel, "ani_dragon"), true);
    PlayWidgetMotion(PanelWidget(currentPanel, "ani_island_big"), "big_island_down");
    PlayWidgetMotion(PanelWidget(currentPanel, "ani_island_0"), "box_island_01");
    startedBoxCount = 1;
}

// The go-on button doubles as the antidote button, with the price as its label. The currency words
// carry the closing bracket: price 100 in currency 1 reads "解毒(100Cash)".
void SceneAdventureMain::EnterPoisoned() {
    ShowIfPresent(SceneWidget("pnl_btn_adventure"), true);
    ShowIfPresent(SceneWidget("pnl_btn_adventure_disable"), false);
    static constexpr const char* kDetoxWords[] = {"Gold)", "Cash)", "Energy)", "Heart)"};
    const AdventureMapMasterRecord record = AdvMapRecord(mapId);
    std::string text = "解毒(" + std::to_string(record.detoxPrice());
    if (record.detoxCurrency() >= 0 && record.detoxCurrency() <= 3)
        text += kDetoxWords[record.detoxCurrency()];
    if (UIElement* label = SceneWidget("txt_btn_adventure")) label->SetText(text);
}

// The choice, the poisoned step and the jump home have no frame work; they wait for a tap or the
// end of a motion.
void SceneAdventureMain::OnUpdate() {
    switch (step) {
        case kAdventureOpening:
            if (stepCounter < stepFrames) {
                ++stepCounter;
            } else {
                SetStep(kAdventureChoice);
            }
            break;
        case kAdventureCollectAndHop:
        case kAdventureCollectAndLeave:
            UpdateFlight();
            break;
        // The minimap's hop runs on through jump, scroll and landing; during the scroll
        // UpdateScroll advances it.
        case kAdventureJumpOff:
        case kAdventureLanding:
            UpdateMinimap();
            break;
        case kAdventureScroll:
            UpdateScroll();
            break;
        default:
            break;
    }
}

// Flies the three items to the target one after another. With 15 frames each item has 5: frame 7
// is item 1 at r = 2, two fifths of the way. The count rises on frames 4, 9 and 14, so a panel
// adds three, whatever its boxes held.
void SceneAdventureMain::UpdateFlight() {
    const int32_t perItem = std::max(1, stepFrames / 3);
    const int32_t from = currentPanel - 1;
    if (stepCounter < stepFrames) {
        const int32_t item = std::min(stepCounter / perItem, 2);
        const int32_t r = stepCounter % perItem;
        if (UIElement* flying = PanelWidget(from, AdvSlot("ani_item_", item))) {
            const UIPoint start = itemStartPoints[static_cast<size_t>(item)];
            // Multiplying before dividing keeps the whole-number steps even: from 100 to 400 at r
            // = 2 of 5 gives 220. The last frame of a flight stops at four fifths, and the item is
            // hidden on the next.
            flying->SetPosition(start.x + (itemTargetPoint.x - start.x) * r / perItem,
                                start.y + (itemTargetPoint.y - start.y) * r / perItem);
            flying->Scale(2.0f);
        }
        if (stepCounter >= 1) {
            if (r == 0 && item >= 1) ShowIfPresent(PanelWidget(from, AdvSlot("ani_item_", item - 1)), false);
            if (r == perItem - 1) {
                ++collectedCount;
                if (UIElement* info = SceneWidget("txt_info"))
                    info->SetText(FormatTextLimited(kAdvInfoBytes, ::GetText("SceneAdventureMain.0001"),
                                                    collectedCount));
            }
            // The banner swells for the last two frames of each flight and rests in the others.
            if (r == perItem - 2 || r == perItem - 1) {
                PopInfoBanner(1.1f);
            } else {
                ResetInfoBanner();
            }
        }
        ++stepCounter;
        return;
    }
    // Item 2 has no successor to hide it in the loop above, so it is hidden here.
    for (int32_t slot = 0; slot < 3; ++slot)
        ShowIfPresent(PanelWidget(from, AdvSlot("ani_item_", slot)), false);
    ResetInfoBanner();
    // The step field still tells which of the two collecting steps this was, and so whether the
    // dragon hops on or goes home.
    SetStep(step == kAdventureCollectAndHop ? kAdventureJumpOff : kAdventureJumpHome);
}

// Moves the row of panels left by exactly one screen width. At width 640 and 25 frames the stride
// is 25: 25 full moves make 625, and a 26th call moves the remaining 15 and starts the landing.
void SceneAdventureMain::UpdateScroll() {
    UpdateMinimap();
    // Both lower bounds matter: one avoids a division by zero, the other a stride of 0 that would
    // never finish.
    const int32_t stride = std::max(1, ScreenWidth() / std::max(1, stepFrames));
    const UIElement* main = SceneWidget("pnl_main");
    const int32_t mainX = main != nullptr ? main->GetAbsolutePosition().x : 0;
    const bool whole = scrollRemaining >= stride;
    const int32_t move = whole ? stride : scrollRemaining;
    for (int32_t panel = 0; panel <= lastPanel; ++panel) {
        UIPanel* turn = GetTurnPanel(panel);
        // SetPosition is given a place relative to pnl_main, so that panel's absolute x is taken
        // off first.
        if (turn != nullptr)
            turn->SetPosition(turn->GetAbsolutePosition().x - mainX - move, turn->GetPosition().y);
    }
    ++stepCounter;
    if (whole) {
        scrollRemaining -= stride;
        return;
    }
    scrollRemaining = 0;
    SetStep(kAdventureLanding);
}

int32_t SceneAdventureMain::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    // The choice is tested first on purpose: a paid antidote ends in the choice step, and in the
    // other order the same tap would go on to act as a go-on tap.
    if (step == kAdventureChoice) OnChoiceClick(name);
    if (step == kAdventurePoisoned) OnPoisonedClick(name);
    return 1;
}

void SceneAdventureMain::OnChoiceClick(const std::string& name) {
    // A part match, so that "pnl_btn_home_completed", shown on the last panel, works as well.
    if (name.find("pnl_btn_home") != std::string::npos) {
        SetStep(kAdventureCollectAndLeave);
        if (currentPanel <= lastPanel) {
            ShowIfPresent(SceneWidget("pnl_btn_adventure"), false);
            ShowIfPresent(SceneWidget("pnl_btn_adventure_disable"), true);
        }
        return;
    }
    if (name != "pnl_btn_adventure") return;
    // currentPanel is already one ahead. With lastPanel 5, standing on panel 4 gives 5 and hops
    // on; standing on panel 5 gives 6 and leads to the retry.
    if (currentPanel <= lastPanel) {
        SetStep(kAdventureCollectAndHop);
        ShowIfPresent(SceneWidget("pnl_btn_adventure"), false);
        ShowIfPresent(SceneWidget("pnl_btn_adventure_disable"), true);
        return;
    }
    if (RetryAffordable()) SceneManager::Get().OpenScene(SceneAdventureRetryPopup::kName);
}

// Only compares holdings with prices; nothing is deducted. The checks run in the order gold, cash,
// energy, hearts, and only the first shortage opens a box. With a cost of 500 and 800 held, the
// message gets 1000 and -200.
bool SceneAdventureMain::RetryAffordable() {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return false;
    const AdventureMapMasterRecord record = AdvMapRecord(mapId);
    struct Check {
        int64_t have;
        int32_t cost;
        const char* key;
    };
    // A retry costs twice the map's price; the first shortage is explained.
    const Check checks[] = {{own->gold, record.goldCost(), "SceneAdventureMain.0002"},
                            {own->cash, record.cashCost(), "SceneAdventureMain.0003"},
                            {own->RegeneratedEnergy(), record.energyCost(), "SceneAdventureMain.0004"},
                            {own->hearts, record.heartCost(), "SceneAdventureMain.0005"}};
    for (const Check& check : checks) {
        const int64_t price = 2 * static_cast<int64_t>(check.cost);
        if (check.have >= price) continue;
        AdvShowOk(FormatTextLimited(kAdvRetryBytes, ::GetText(check.key), AdvClampToInt(price),
                                    AdvClampToInt(check.have - price)));
        return false;
    }
    return true;
}

// Home ends the run at once without collecting; the other button asks for the antidote.
void SceneAdventureMain::OnPoisonedClick(const std::string& name) {
    if (name == "pnl_btn_home") {
        SendFinish(currentPanel - 1, 1);
        return;
    }
    if (name != "pnl_btn_adventure") return;
    const AdventureMapMasterRecord record = AdvMapRecord(mapId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t currency = record.detoxCurrency();
    // The range check also guards the index into kShortKeys.
    if (own != nullptr && currency >= CURRENCY_GOLD && currency <= CURRENCY_HEART) {
        const int64_t have = own->HeldCurrency(currency);
        static constexpr const char* kShortKeys[] = {"SceneAdventureMain.0006", "SceneAdventureMain.0007",
                                                     "SceneAdventureMain.0008", "SceneAdventureMain.0009"};
        if (have < record.detoxPrice()) {
            AdvShowOk(::GetText(kShortKeys[currency]));
            return;
        }
    }
    // The step is still kAdventurePoisoned here, which makes EnterChoice uncover the boxes.
    SetStep(kAdventureChoice);
}

void SceneAdventureMain::SendFinish(int32_t island, int32_t poisoned) {
    // One finish at a time: the reply ends the run.
    if (finishPending || adventureDragon == nullptr) return;
    // finishPending is set only once the request returned 1, so a request that did not go out does
    // not block a later one.
    if (RequestAdventureFinish(adventureDragon->number, mapId, island, poisoned) != 1) return;
    finishPending = true;
    SceneManager::Get().OpenScene("Loading");
}

bool SceneAdventureMain::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return false;
    // The name is copied because the handlers give sprites new motions while it is still being
    // compared.
    const std::string motion = sprite->GetCurrentMotion().name;
    switch (step) {
        case kAdventureOpening:
            if (motion == "adventure_down") PlayDragonMotion("stand_00", currentPanel);
            if (motion == "big_island_down") PlaySpriteMotion(*sprite, "big_island");
            break;
        case kAdventureChoice:
            if (motion == "minimap_03") {
                UIElement* cursor = SceneWidget("ani_map_cursor");
                PlayWidgetMotion(cursor, "minimap_blue");
                ShowIfPresent(cursor, true);
            }
            break;
        case kAdventureJumpOff:
            // The island's motion, not the dragon's, ends the jump. currentPanel already names the
            // panel being approached, so the one left behind is currentPanel - 1.
            if (motion == "big_island_jump" && currentPanel <= lastPanel) {
                PlayDragonMotion("adventure_jump", currentPanel);
                ShowIfPresent(PanelWidget(currentPanel - 1, "ani_dragon"), false);
                PlayWidgetMotion(PanelWidget(currentPanel - 1, "ani_island_big"), "big_island");
                SetStep(kAdventureScroll);
            }
            break;
        case kAdventureLanding:
            LandingMotionEnded(*sprite, motion);
            break;
        case kAdventureJumpHome:
            if (motion == "big_island_jump") {
                ShowIfPresent(PanelWidget(currentPanel - 1, "ani_dragon"), false);
                PlayWidgetMotion(PanelWidget(currentPanel - 1, "ani_island_big"), "big_island");
                // Reports the board group: leaving from panel 3, currentPanel is 4 and the group
                // 2. The poisoned way home sends currentPanel - 1 for the same group, as
                // currentPanel is still 3 there.
                SendFinish(currentPanel - 2, 0);
            }
            break;
        default:
            break;
    }
    return false;
}

// Each ended motion starts the next one, so the landing needs no frame counter. A box goes through
// "box_island_01", "_02" and "_03", then opens or shows its poison.
void SceneAdventureMain::LandingMotionEnded(Sprite& sprite, const std::string& motion) {
    const int32_t group = currentPanel - 1;
    if (motion == "adventure_down") {
        PlayDragonMotion("stand_00", currentPanel);
    } else if (motion == "big_island_down") {
        PlaySpriteMotion(sprite, "big_island");
    } else if (motion == "box_island_01") {
        // The three boxes start one after another.
        if (startedBoxCount < 3) {
            PlayWidgetMotion(PanelWidget(currentPanel, AdvSlot("ani_island_", startedBoxCount)),
                             "box_island_01");
            ++startedBoxCount;
        }
        PlaySpriteMotion(sprite, "box_island_02");
    } else if (motion == "box_island_02") {
        PlaySpriteMotion(sprite, "box_island_03");
    } else if (motion == "box_island_03") {
        // The slot comes from the count, not from the sprite, so the boxes must finish
        // "box_island_03" in the order they were started.
        if (openedBoxCount <= 2) {
            if (!BoardEntry(3 * group + openedBoxCount).poisoned) {
                PlaySpriteMotion(sprite, "box_down_open");
                PlayWidgetMotion(PanelWidget(currentPanel, AdvSlot("ani_txt_value_timing_", openedBoxCount)),
                                 "box_down_open_txt_timing_item");
            } else {
                PlaySpriteMotion(sprite, "box_down_poison");
            }
            ++openedBoxCount;
        }
    } else if (motion == "box_down_poison") {
        PlaySpriteMotion(sprite, "box_down_poison_item_repeat");
        Reveal();
    } else if (motion == "box_down_open") {
        PlaySpriteMotion(sprite, "box_open_repeat");
        Reveal();
    } else if (motion == "box_down_open_txt_timing_item") {
        if (valueLabelCount <= 2) {
            const AdventureBoardEntry entry = BoardEntry(3 * group + valueLabelCount);
            if (entry.IsAmountKind()) ShowValueLabel(currentPanel, valueLabelCount, entry);
            PlaySpriteMotion(sprite, "box_down_open_txt_timing_stand");
            ++valueLabelCount;
        }
    }
}

void SceneAdventureMain::Reveal() {
    if (revealedItemCount >= 3) return;
    UIElement* item = PanelWidget(currentPanel, AdvSlot("ani_item_", revealedItemCount));
    PlayWidgetMotion(item, "box_down_open_item_repeat");
    ShowIfPresent(item, true);
    // The item is shown before SetStep, because EnterChoice may raise currentPanel, through which
    // the item is found.
    const int32_t before = revealedItemCount++;
    // The third reveal ends the landing.
    if (before >= 2) SetStep(kAdventureChoice);
}
