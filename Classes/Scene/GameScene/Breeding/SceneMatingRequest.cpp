/*
 * Draws the mating request screen and keeps its figures current. OnInit takes a list of the own
 * dragons' numbers and builds the widgets; after that OnUpdate recomputes the rests, the bars, the
 * hint and the cost on every update, so the countdown and the price follow the server clock. Both
 * dragons are looked up again by number at each use instead of being held, because they can leave
 * their towns while the screen is open. The results stay in matingGold, matingEnergy and
 * unlockPrice, which the button and popup handlers check against the player's funds and send.
 */
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"

using dragon_screens::ChildNamed;

namespace {

constexpr const char* kRequestText = "SceneMatingRequest";
constexpr const char* kMatingOwnPanel = "MyDragonPanel_MatingRequest";
constexpr const char* kMatingPartnerPanel = "FriendDragonPanel_MatingRequest";
constexpr const char* kRequestBackground = "Background_MatingRequest";
constexpr const char* kRequestStandMotion = "stand_00";
constexpr int32_t kMatingBuffIconSize = 47;
// ShowCostWidgets switches these together; RefreshMatingCost writes the text of the first two.
constexpr const char* kCostWidgets[] = {"mating_gold",        "mating_energy",    "mating_gold_back",
                                        "mating_energy_back", "mating_gold_icon", "mating_energy_icon"};

std::string RequestText(int index) { return ::GetText(kRequestText, index); }

TownObject* RequestOwnTown() { return GameStateManager::Get().GetMyTown(); }

// The stars panel of a dragon panel, made from the template the first time a panel needs it.
UIPanel* StarsOf(UIElement* panel, int32_t x, int32_t y) {
    // The position counts only when the stars are made; a later call finds the child by its name
    // and leaves it where it is.
    auto* owner = dynamic_cast<UIPanel*>(panel);
    if (owner == nullptr) return nullptr;
    if (auto* stars = dynamic_cast<UIPanel*>(owner->GetChild("RankedStarsPanel"))) return stars;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement("UtilityUI3", "RankedStarsPanel");
    if (!made) return nullptr;
    made->SetPosition(x, y);
    // The raw pointer has to be taken before the move: afterwards the panel owns the element and
    // the unique_ptr is empty.
    auto* stars = dynamic_cast<UIPanel*>(made.get());
    owner->AddChild(std::move(made));
    return stars;
}

// Fills what both dragon panels have in common. The name reads like "Lv. 12 Ember"; the stars and
// the name are skipped when the panel lacks them.
void ShowDragonHeader(UIElement* panel, const DragonData& dragon, int32_t starsX, int32_t starsY) {
    if (UIPanel* stars = StarsOf(panel, starsX, starsY))
        SceneManager::Get().SetRankStars(stars, dragon.partsGrade, dragon.partsPrice);
    if (UIElement* name = ChildNamed(panel, "dragon_name"))
        name->SetText("Lv. " + std::to_string(dragon.level) + " " + dragon.name);
    dragon_screens::ShowDragonSprite(ChildNamed(panel, "dragon_sprite"), dragon, dragon.costume,
                                     dragon.IsHatchling(), kRequestStandMotion);
}

}  // namespace

SceneMatingRequest& SceneMatingRequest::Get() { return KeptScene<SceneMatingRequest>::Get(); }

void SceneMatingRequest::Register() { KeptScene<SceneMatingRequest>::Register(kSceneName); }

SceneMatingRequest::SceneMatingRequest() : Scene(kSceneName) { KeptScene<SceneMatingRequest>::Keep(this); }

SceneMatingRequest::~SceneMatingRequest() { KeptScene<SceneMatingRequest>::Forget(this); }

// Resets what belongs to one opening. targetDragonNo is left alone, since the opener sets it
// before the screen opens. The numbers are a snapshot: a dragon that joins the town later is not
// among the pages until the next opening. Without an own town the list stays empty, and the screen
// closes again at the end.
void SceneMatingRequest::OnInit() {
    targetPartsGrade = 2;
    sentDragonNo = -1;
    myDragonNos.clear();
    if (const TownObject* own = RequestOwnTown()) {
        myDragonNos.reserve(own->dragons.size());
        // The dragon map is ordered by number.
        for (const auto& entry : own->dragons) myDragonNos.push_back(entry.first);
    }
    myDragonIndex = 0;
    // -1 marks the base position as not read yet; ShowMatingBuffs takes it from the newly built
    // layout.
    buffUnitX = -1;
    tipShowsBar_ = false;
    // Needs the list and the index set above, because building already draws the first dragon.
    BuildUI();
    // Opening is not over yet: the close is queued behind it.
    if (ShownOwnDragon() == nullptr) SceneManager::Get().CloseScene(kSceneName);
}

void SceneMatingRequest::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    if (std::unique_ptr<UIElement> backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop), true);
    manager.BuildUITemplate(kSceneName, this);
    // Read before the refreshes below, which move the sprite. RefreshMyDragonPanel sets its
    // offsets from this base, so paging back and forth does not add them up.
    if (const UIElement* sprite = ChildNamed(GetChild(kMatingOwnPanel), "dragon_sprite")) {
        dragonSpriteX = sprite->GetPosition().x;
        dragonSpriteY = sprite->GetPosition().y;
    }
    if (!GameStateManager::Get().constants.dragonPartsGradeEnabled) {
        UIElement* background = GetChild(kRequestBackground);
        ShowOrHideIfPresent(ChildNamed(background, "img_bg_tip_0"), false);
        ShowOrHideIfPresent(ChildNamed(background, "txt_tip_0"), false);
        ShowOrHideIfPresent(GetChild("btn_help"), false);
    }
    RefreshMyDragonPanel();
    RefreshFriendDragonPanel();
}

// Null for an index outside the list, and also when the listed number is no longer in the town, so
// callers have to check on each use. The pointer belongs to the town and should not be kept across
// updates.
DragonData* SceneMatingRequest::ShownOwnDragon() const {
    const TownObject* own = RequestOwnTown();
    if (own == nullptr || myDragonIndex < 0 || static_cast<size_t>(myDragonIndex) >= myDragonNos.size())
        return nullptr;
    return own->GetDragonData(myDragonNos[static_cast<size_t>(myDragonIndex)]);
}

// Decides whose records hold the partner's rest, and whether both sides can be the very same
// dragon.
bool SceneMatingRequest::OwnTownOnShow() const {
    const GameStateManager& state = GameStateManager::Get();
    return !state.visiting && state.GetCurrentTown() == state.GetMyTown();
}

DragonData* SceneMatingRequest::Partner() const {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    return shown != nullptr ? shown->GetDragonData(targetDragonNo) : nullptr;
}

// Returns true whenever the own dragon is gone, even if there was nothing to close, so that the
// caller stops working on the pair. The close is asked for only while the screen is shown or on
// the stack.
bool SceneMatingRequest::CloseWithoutOwnDragon() {
    if (ShownOwnDragon() != nullptr) return false;
    if (IsShown() || SceneManager::Get().IsOnStack(kSceneName)) SceneManager::Get().CloseScene(kSceneName);
    return true;
}

// Runs on building and after each page change. Only the own side is redrawn, but it ends with the
// state of the pair, since rests, bars and hint all depend on which own dragon is chosen.
void SceneMatingRequest::RefreshMyDragonPanel() {
    const DragonData* dragon = ShownOwnDragon();
    if (dragon == nullptr) return;
    UIElement* background = GetChild(kRequestBackground);
    // The index counts from 0 and the text from 1: index 0 of 12 dragons reads "1 / 12".
    if (UIElement* index = ChildNamed(background, "txt_dragon_index"))
        index->SetText(FormatText("%d / %d", myDragonIndex + 1, static_cast<int32_t>(myDragonNos.size())));
    UIElement* panel = GetChild(kMatingOwnPanel);
    ShowDragonHeader(panel, *dragon, 135, 42);
    if (UIElement* sprite = ChildNamed(panel, "dragon_sprite")) {
        // Tested before the race, so a hatchling of either race gets the hatchling offset.
        if (dragon->IsHatchling()) {
            sprite->SetPosition(dragonSpriteX + 5, dragonSpriteY - 10);
        } else if (dragon->race == kEasternRace) {
            sprite->SetPosition(dragonSpriteX - 5, dragonSpriteY + 10);
        } else if (dragon->race == kWesternRace) {
            sprite->SetPosition(dragonSpriteX, dragonSpriteY);
        }
    }
    ShowMatingBuffs(*dragon);
    RefreshMatingState();
}

void SceneMatingRequest::ShowMatingBuffs(const DragonData& dragon) {
    UIElement* panel = GetChild(kMatingOwnPanel);
    // A buff counts only while the dragon wears the part it names; the map is ordered by slot.
    std::vector<int32_t> slots;
    for (const auto& [slot, part] : dragon.matingBuffs) {
        // The range test comes first because the slot is then used as an index into the costume.
        if (slot >= 0 && slot < kCostumePartCount && dragon.costume[static_cast<size_t>(slot)] == part)
            slots.push_back(slot);
    }
    // The layout has four units: more buffs than that show the first four.
    const int32_t count = std::min(static_cast<int32_t>(slots.size()), kBuffUnits);
    for (int32_t i = 1; i <= kBuffUnits; ++i) {
        UIElement* unit = ChildNamed(panel, "Buff" + std::to_string(i) + "Unit_MatingRequest");
        if (unit == nullptr) continue;
        if (i > count) {
            unit->Hide();
            continue;
        }
        unit->Show();
        // Taken once, while the first unit still stands where the layout put it. Reading it again
        // after the SetX below would make the row drift with every refresh.
        if (buffUnitX == -1 && i == 1) buffUnitX = unit->GetPosition().x;
        // Units stand 46 apart and the row starts 23 further left per buff, which keeps its middle
        // at base - 90. One buff stands at base - 90; two stand at base - 113 and base - 67; four
        // run from base - 159 to base - 21.
        unit->SetX(static_cast<float>(buffUnitX - 67 - 23 * count + 46 * (i - 1)));
        if (auto* image = dynamic_cast<UIPanelImage*>(ChildNamed(unit, "part_image"))) {
            const char* icon = MatingBuffIcon(slots[static_cast<size_t>(i - 1)]);
            image->SetImageName(icon);
            // The icons live in a set that is loaded on first need.
            if (*icon != '\0' && TextureManager::GetTexture(icon) == nullptr)
                TextureManager::GetSpriteTexture(icon);
            // Looked up again because the load above may just have provided it; an empty icon name
            // clears the picture instead of keeping the previous dragon's.
            image->SetTexture(*icon != '\0' ? TextureManager::GetTexture(icon) : nullptr);
            image->SetSize(kMatingBuffIconSize, kMatingBuffIconSize);
        }
    }
    const bool any = count >= 1;
    ShowOrHideIfPresent(ChildNamed(panel, "buff_back"), any);
    UIElement* desc = ChildNamed(panel, "BuffDescUnit_MatingRequest");
    UIElement* upDesc = ChildNamed(panel, "BuffUpDescUnit_MatingRequest");
    ShowOrHideIfPresent(desc, any);
    ShowOrHideIfPresent(upDesc, any);
    if (!any) return;
    // Both descriptions follow the row's left end, 23 per buff, and stay 31 apart: 150 and 181 for
    // one buff, 81 and 112 for four.
    if (desc != nullptr) desc->SetX(static_cast<float>(173 - 23 * count));
    if (upDesc != nullptr) upDesc->SetX(static_cast<float>(204 - 23 * count));
}

void SceneMatingRequest::RefreshFriendDragonPanel() {
    const DragonData* partner = Partner();
    if (partner == nullptr) return;
    UIElement* panel = GetChild(kMatingPartnerPanel);
    ShowDragonHeader(panel, *partner, 34, 28);
    if (partner->IsHatchling()) {
        // These moves are relative, unlike those of the own panel, so this refresh fits only a
        // newly built layout: a second run would shift the sprite again. BuildUI calls it once.
        dragon_screens::MoveBy(ChildNamed(panel, "dragon_sprite"), 0, -10);
    } else if (partner->race == kEasternRace) {
        dragon_screens::MoveBy(ChildNamed(panel, "dragon_sprite"), 15, 0);
    }
}

// The own dragon is checked first, as nothing below has a meaning without it. The cost is
// refreshed here as well as in RefreshMatingState, which reaches it only when no rest has to be
// paid off.
void SceneMatingRequest::OnUpdate() {
    if (CloseWithoutOwnDragon()) return;
    RefreshMatingState();
    RefreshMatingCost();
}

// Adds to unlockPrice instead of setting it, so the caller zeroes it before the first of the two
// panels. An end of -1 means no rest, and a rest is over at the exact millisecond of its end.
bool SceneMatingRequest::ShowCooldown(const char* panelName, int64_t endMs, int64_t nowMs) {
    UIElement* panel = GetChild(panelName);
    UIElement* timer = ChildNamed(panel, "remain_time");
    UIElement* mark = ChildNamed(panel, "mate_disable_icon");
    const bool cooling = endMs != -1 && nowMs < endMs;
    ShowOrHideIfPresent(timer, cooling);
    ShowOrHideIfPresent(mark, cooling);
    if (!cooling) return false;
    const int32_t seconds = breeding::SecondsLeft(endMs, nowMs);
    if (timer != nullptr) timer->SetText(breeding::WaitText(seconds));
    const int32_t price = breeding::RestFinishPrice(endMs, nowMs);
    // Added in 64 bits and capped, so two very high prices stop at INT32_MAX instead of wrapping
    // to a negative price, which would pass for free.
    unlockPrice = static_cast<int32_t>(std::min<int64_t>(int64_t{unlockPrice} + price, INT32_MAX));
    return true;
}

std::string SceneMatingRequest::PairBarText() const {
    const DragonData* own = ShownOwnDragon();
    const DragonData* partner = Partner();
    const TownObject* town = RequestOwnTown();
    if (own == nullptr || partner == nullptr || town == nullptr) return {};
    const bool ownTown = OwnTownOnShow();
    // At home both lookups go to the same town, so a dragon paired with itself gives the same
    // pointer twice.
    if (ownTown && own == partner) return ::GetText("ServerMessageHandlerMating", 6);
    const int64_t now = GetServerTimeMs();
    // The own dragon comes first, so its reason is the one told when both are away.
    for (const auto& [dragon, isPartner] : {std::pair{own, false}, std::pair{partner, true}}) {
        // The own dragon is always of my town; the partner's town is mine only at home.
        const breeding::MatingBar bar = breeding::MatingBarOf(*dragon, *town, ownTown || !isPartner, now);
        // Resting is left out on purpose of the result: paying can end it, so it goes through
        // unlockPrice and the unlock button instead.
        if (bar == breeding::MatingBar::kResearch || bar == breeding::MatingBar::kTournament)
            return breeding::MatingBarText(bar, isPartner);
    }
    return {};
}

// Works in a fixed order: rests and their price, marks for dragons away, the hint, then either the
// bar or the offer. Later steps overwrite widgets that earlier ones set, so they cannot be swapped
// freely.
void SceneMatingRequest::RefreshMatingState() {
    const DragonData* own = ShownOwnDragon();
    const DragonData* partner = Partner();
    const TownObject* town = RequestOwnTown();
    if (own == nullptr || partner == nullptr || town == nullptr) return;
    unlockPrice = 0;
    const int64_t now = GetServerTimeMs();
    const bool ownTown = OwnTownOnShow();
    // At home the partner is a dragon of the player's own town, resting as the town's records say
    // (and priced as the server prices both rests); a dragon paired with itself shows its one rest on
    // both sides, priced once.
    ShowCooldown(kMatingOwnPanel, own->matingCooldownEndMs, now);
    // Kept because the second call adds to the same sum. For a dragon paired with itself a rest
    // priced 12 would come to 24, and is put back to 12 below.
    const int32_t ownPrice = unlockPrice;
    ShowCooldown(kMatingPartnerPanel,
                 own != partner ? breeding::MatingRestEnd(*partner, ownTown) : own->matingCooldownEndMs, now);
    if (own == partner) unlockPrice = ownPrice;
    // A dragon away is marked as one that cannot mate.
    for (const auto& [dragon, panel] :
         {std::pair{own, kMatingOwnPanel}, std::pair{partner, kMatingPartnerPanel}}) {
        // Has to follow ShowCooldown, which hides this icon for a dragon that is not resting.
        const breeding::MatingBar bar = breeding::MatingBarOf(*dragon, *town, ownTown || dragon == own, now);
        if (bar == breeding::MatingBar::kResearch || bar == breeding::MatingBar::kTournament)
            ShowOrHideIfPresent(ChildNamed(GetChild(panel), "mate_disable_icon"), true);
    }
    // Runs before the bar is shown, since both outcomes need to know which pair of marks is in
    // use, and the bar's reason must be written over the hint's text.
    const bool extended = ShowPartsGradeHint(*own, *partner);
    UIElement* background = GetChild(kRequestBackground);
    if (const std::string barred = PairBarText(); !barred.empty()) {
        ShowPairBarred(barred, extended);
        tipShowsBar_ = true;
        return;
    }
    // A reason shown for the dragon paged away from goes with it (the hint may leave the tip as is).
    if (tipShowsBar_) {
        ShowOrHideIfPresent(ChildNamed(background, "img_bg_tip_1"), false);
        ShowOrHideIfPresent(ChildNamed(background, "txt_tip_1"), false);
        tipShowsBar_ = false;
        // The two lines above may have hidden a hint that applies to this pair, so it is set once
        // more.
        ShowPartsGradeHint(*own, *partner);
    }
    bool due = false;
    // Decides between the request and the unlock button, so just one of them is offered at a time.
    const bool free = unlockPrice < 1;
    UIElement* available = ChildNamed(background, extended ? "mate_available_ex" : "mate_available");
    UIElement* unavailable = ChildNamed(background, extended ? "mate_unavailable_ex" : "mate_unavailable");
    ShowOrHideIfPresent(available, free);
    ShowOrHideIfPresent(unavailable, !free);
    ShowOrHideIfPresent(GetChild("RequestButton_MatingRequest"), free);
    UIElement* unlock = GetChild("UnlockButton_MatingRequest");
    ShowOrHideIfPresent(unlock, !free);
    ShowCostWidgets(free);
    if (free) {
        RefreshMatingCost();
        // PartsGradeDue does not look at rests, so it is asked only in this branch; while a price
        // is due the flag stays false and the button is hidden below.
        due = PartsGradeDue();
        if (due) {
            if (UIElement* amount = ChildNamed(GetChild("btn_parts_grade"), "txt_amount"))
                amount->SetText(std::to_string(PartsGradeSupportCash()));
        }
    } else if (UIElement* price = ChildNamed(unlock, "unlock_price")) {
        price->SetNumber(unlockPrice);
    }
    ShowOrHideIfPresent(GetChild("btn_parts_grade"), due);
}

// Touches only the marks of the pair in use; ShowPartsGradeHint has already dealt with the other
// one. The unlock button goes too, because no payment lifts such a bar.
void SceneMatingRequest::ShowPairBarred(const std::string& reason, bool extended) {
    UIElement* background = GetChild(kRequestBackground);
    ShowOrHideIfPresent(ChildNamed(background, extended ? "mate_available_ex" : "mate_available"), false);
    ShowOrHideIfPresent(ChildNamed(background, extended ? "mate_unavailable_ex" : "mate_unavailable"), true);
    ShowOrHideIfPresent(GetChild("RequestButton_MatingRequest"), false);
    ShowOrHideIfPresent(GetChild("UnlockButton_MatingRequest"), false);
    ShowOrHideIfPresent(GetChild("btn_parts_grade"), false);
    ShowCostWidgets(false);
    UIElement* tip = ChildNamed(background, "txt_tip_1");
    ShowOrHideIfPresent(ChildNamed(background, "img_bg_tip_1"), true);
    ShowOrHideIfPresent(tip, true);
    if (tip != nullptr) tip->SetText(reason);
}

bool SceneMatingRequest::ShowPartsGradeHint(const DragonData& own, const DragonData& partner) {
    UIElement* background = GetChild(kRequestBackground);
    UIElement* tipBack = ChildNamed(background, "img_bg_tip_1");
    UIElement* tip = ChildNamed(background, "txt_tip_1");
    // A negative key hides the tip and its backing; any other is the index of the text to show.
    auto hint = [&](int key) {
        ShowOrHideIfPresent(tipBack, key >= 0);
        ShowOrHideIfPresent(tip, key >= 0);
        if (key >= 0 && tip != nullptr) tip->SetText(RequestText(key));
    };
    // Hides the marks that are not in use. Showing the right one of the other pair is left to the
    // caller.
    auto hidePair = [&](bool extendedPair) {
        ShowOrHideIfPresent(ChildNamed(background, extendedPair ? "mate_available_ex" : "mate_available"),
                            false);
        ShowOrHideIfPresent(ChildNamed(background, extendedPair ? "mate_unavailable_ex" : "mate_unavailable"),
                            false);
    };
    const GameStateManager& state = GameStateManager::Get();
    if (!state.constants.dragonPartsGradeEnabled) {
        if (ChildNamed(background, "mate_available_ex") != nullptr) hidePair(true);
        if (partner.partsGrade != 0 && tipBack != nullptr) hint(-1);
        return false;
    }
    const DataManager* store = GetDataManager();
    const TownObject* town = RequestOwnTown();
    const int32_t g = targetPartsGrade;
    const int32_t t = town ? town->partsGrade : 0;
    const int32_t o = own.partsGrade;
    const int32_t f = partner.partsGrade;
    const int32_t p = own.partsPrice;
    const int32_t s = store ? store->GetTopGradePriceFloor(g - 1) : 0;
    const int32_t l = own.level;
    const int32_t lmax = store ? store->maxDragonLevel : 0;
    // The own dragon is ready for the target grade: with a target of 2, the town has grade 2 and
    // the dragon is of grade 1, at the top level and priced above the floor. The partner's grade
    // plays no part here.
    if (t >= g && p > s && o == g - 1 && l >= lmax) {
        hidePair(false);
        hint(20);
        return true;
    }
    // An own dragon already at the target keeps the extended marks but needs no tip.
    if (o >= g) {
        hidePair(false);
        hint(-1);
        return true;
    }
    hidePair(true);
    // Town and partner have reached the target, but the own dragon's price or level still falls
    // short.
    if (t >= g && f >= g && ((p <= s && o < g) || l < lmax)) {
        hint(21);
    } else if (t < g && f >= g && o < g) {
        // The partner has reached the target while the town has not.
        hint(22);
    } else {
        hint(-1);
    }
    return false;
}

// Stricter than the hint about the partner, which must still be below the target. With a target of
// 2, a ready own dragon and a partner of grade 1 make the button due; with a partner of grade 2
// the hint for the ready dragon still shows, but no paid support is offered.
bool SceneMatingRequest::PartsGradeDue() const {
    const DragonData* own = ShownOwnDragon();
    const DragonData* partner = Partner();
    const TownObject* town = RequestOwnTown();
    const DataManager* store = GetDataManager();
    if (own == nullptr || partner == nullptr || town == nullptr || store == nullptr) return false;
    const int32_t g = targetPartsGrade;
    const int32_t s = store->GetTopGradePriceFloor(g - 1);
    return own->partsGrade < g && town->partsGrade >= g && (own->partsPrice > s || own->partsGrade >= g) &&
           partner->partsGrade < g && own->level >= store->maxDragonLevel;
}

// Looked up by the grade below the target, at least 1: a target of 2 asks for 1. The button's
// amount and the cash check before the mating both come from here, so they agree.
int32_t SceneMatingRequest::PartsGradeSupportCash() const {
    const DataManager* store = GetDataManager();
    return store ? store->GetPartsGradeSupportCash(std::max(targetPartsGrade - 1, 1)) : 0;
}

void SceneMatingRequest::ShowCostWidgets(bool visible) {
    UIElement* background = GetChild(kRequestBackground);
    for (const char* name : kCostWidgets) ShowOrHideIfPresent(ChildNamed(background, name), visible);
}

// The cost is a hundredth of both parts prices, rounded down, less the buff's percentage, itself
// rounded down. Prices of 12,345 and 6,780 give 19,125 and so 191; a buff of 20 takes off 38 and
// leaves 153.
void SceneMatingRequest::RefreshMatingCost() {
    const DragonData* own = ShownOwnDragon();
    if (own == nullptr) return;
    // Summed in 64 bits so that two high prices cannot overflow before the division.
    int64_t gold = own->partsPrice;
    if (const DragonData* partner = Partner()) gold += partner->partsPrice;
    int32_t cost = static_cast<int32_t>(gold / 100);
    const GameStateManager& state = GameStateManager::Get();
    int32_t value = 0;
    std::string buffName;
    if (state.FindActiveBuff("mating_gold_rate_down", value, buffName))
        cost -= static_cast<int32_t>(int64_t{value} * cost / 100);
    // MatingChecksPass compares the player's gold with this very figure, so the check matches what
    // is shown.
    matingGold = cost;
    const bool energyFixed = state.FindActiveBuff("mating_energy_fix", value, buffName);
    // The value counts only if this second search succeeded; otherwise it may still hold the gold
    // buff's rate, so no value is passed and the energy is the usual one.
    const int32_t energy = breeding::MatingEnergy(energyFixed ? std::optional<int32_t>{value} : std::nullopt);
    matingEnergy = energy;
    UIElement* background = GetChild(kRequestBackground);
    if (UIElement* text = ChildNamed(background, "mating_gold"))
        text->SetText(FormatNumberWithCommas(cost, -1));
    if (UIElement* text = ChildNamed(background, "mating_energy"))
        text->SetText(FormatNumberWithCommas(energy, -1));
}
