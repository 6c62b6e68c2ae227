// The table's breeding rows on the sample login: the mating request and the paid end of the pair's
// rest, a hatchling set down, then in the hatchery: an egg's drop tapped with the paid unlock under
// its question's "yes" tapped at once (the question stays unanswered), the paid unlock tapped where
// it lies under its own question's "yes", its expansion and an egg dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "App/Clock.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/StoreSession.h"

namespace once_means_once {

namespace {
// A partner at home (once the sample's tournament is collected) that does not rest (a first tap
// collects its mating receipt): its menu's mating button, and the own dragons paged back to the
// last, which does not rest either.
constexpr int32_t kPartnerNotResting = 11;

// The partner's menu's mating button, and the own dragons paged back to the last: the pair shown.
bool OpenRequestOnPartner(ScenarioDriver& game) {
    // The partner is away at the sample's tournament, parked at the world's origin off the field, and
    // reaching its menu scrolls the camera there; once the request screen covers the field the view
    // goes back to where the player had it, or every later row would start from empty sky.
    Camera& camera = GetFieldCamera();
    const IntPoint view = camera.GetPosition();
    if (!TapDragon(game, kPartnerNotResting)) return false;
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* sprite =
        field.Objects().GetObjectById(field.DragonSprites().IdOf(kPartnerNotResting));
    if (sprite == nullptr ||
        !TapObjectPanelButton(game, *sprite, SceneMainField::kDragonBalloonName,
                              "MateRequestPanel_DragonPanel", 1) ||
        !game.WaitForScene(SceneMatingRequest::kSceneName))
        return false;
    camera.SetPosition(view, true);
    if (!game.Tap("MyLeftButton_MatingRequest") || !game.StepFrames(2)) return false;
    const SceneMatingRequest& screen = SceneMatingRequest::Get();
    return screen.ShownOwnDragon() != nullptr && screen.Partner() != nullptr &&
           screen.ShownOwnDragon()->number != screen.Partner()->number;
}

bool OpenMatingRequest(ScenarioDriver& game) {
    if (!OpenRequestOnPartner(game)) return false;
    const SceneMatingRequest& screen = SceneMatingRequest::Get();
    const int64_t now = GetServerTimeMs();
    return screen.ShownOwnDragon()->matingCooldownEndMs <= now &&
           screen.Partner()->matingCooldownEndMs <= now;
}

// The same pair once it has mated: it rests, and the screen offers the paid end of the rest.
bool OpenRestingPair(ScenarioDriver& game) {
    return OpenRequestOnPartner(game) &&
           SceneMatingRequest::Get().ShownOwnDragon()->matingCooldownEndMs > GetServerTimeMs() &&
           game.FindWidget("UnlockButton_MatingRequest") != nullptr &&
           SceneMatingRequest::Get().unlockPrice >= 1;
}

// The button twice, its question asked once, the question's yes twice.
bool AskedOnceAnsweredTwice(ScenarioDriver& game, const char* button, DoubleTap form) {
    if (!TapWidgetTwice(game, button, form) || !game.WaitForScene("Popup", 60)) return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

// The hatchery's unlock tapped twice where it lies under its question's "yes" (its left edge): the
// question is asked once and not answered by the second tap; its yes twice then answers once.
bool UnlockAskedUnderTheYes(ScenarioDriver& game, DoubleTap form) {
    UIPoint edge;
    if (!PartUnderTheYes(game, "UnlockButton_MatingResult", edge) || !game.TapTwice(edge.x, edge.y, form) ||
        !game.WaitForScene("Popup", 60))
        return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    EXPECT_EQ(CountRequests(game, "lair/unlock"), 0) << "the question was not answered unread";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

// The hatched egg named, and its hatchling's placement on the field ready for the confirmation.
bool PlaceHatchling(ScenarioDriver& game) {
    if (!ShowHatchedEgg(game) || !game.Tap("PlaceButton_MatingResult") ||
        !game.WaitForScene(SceneDragonNewName::kSceneName) || !game.StepFrames(2) ||
        !game.Tap("DoneButton_DragonNewName") || !game.WaitForScene(SceneMainField::kSceneName))
        return false;
    // The field ignores touches for half a second after it opens.
    return game.WaitUntil([] { return GetSceneMainField()->Selection().Mode() == kFieldMoveOne; }, 30) &&
           game.StepFrames(40);
}

// The dragon stands where the player looks: its foot on the screen, between the top bar and the
// bottom bar, so the field shows the hatchling just set down and not empty sky.
bool StandsInView(int32_t dragonNo) {
    const DragonSprite* dragon = DragonOnField(dragonNo);
    if (dragon == nullptr || dragon->GetSprite() == nullptr) return false;
    const UIPoint foot = dragon->GetSprite()->GetAbsolutePosition();
    const FloatPoint at = GetFieldCamera().WorldToScreen(IntPoint{foot.x, foot.y});
    constexpr float kTopBar = 80.0f;
    constexpr float kBottomBar = 550.0f;
    return at.x > 0.0f && at.x < static_cast<float>(Camera::ScreenWidth()) && at.y > kTopBar &&
           at.y < kBottomBar;
}

// The number of the dragon the town has that `before` lacks, or -1.
int32_t NewDragon(const std::set<int32_t>& before) {
    for (const auto& [number, dragon] : Own().dragons) {
        if (before.count(number) == 0) return number;
    }
    return -1;
}

bool HatcheryShownAgain() {
    return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneMatingResult::kSceneName;
}

std::vector<Row> BreedingRows() {
    std::vector<Row> rows;
    // The town's lairs and gold when the request is reached, and the gold the screen shows for the
    // pair: the eggs of one mating fill lairs once, and the gold taken is the gold shown; the
    // balance is the town's matings of the day, used once.
    struct Before {
        int32_t lairs = 0;
        int64_t gold = 0;
        int64_t shownGold = 0;
    };
    auto before = std::make_shared<Before>();
    rows.push_back({"RequestButton_MatingRequest", "MatingRequest", "mating/request",
                    [before](ScenarioDriver& game) {
                        if (!OpenMatingRequest(game)) return false;
                        const UIElement* price = game.FindWidget("mating_gold");
                        if (price == nullptr) return false;
                        *before = {Own().lairCount, Gold(), ShownNumber(price->GetText())};
                        return before->shownGold >= 1;
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "RequestButton_MatingRequest", form);
                    },
                    // The eggs laid are announced once, and the gold shown was taken.
                    [before] {
                        return Idle() && SceneManager::Get().IsOnStack(SceneCustomPopup::kName) &&
                               Own().lairCount > before->lairs && Gold() == before->gold - before->shownGold;
                    },
                    [] { return static_cast<int64_t>(Own().remainMatingCount); }, 1});
    // The pair now rests: its paid end, asked once and answered once, sends the price shown, and
    // the rubies go down by exactly that price once.
    auto shownRest = std::make_shared<int64_t>(0);
    rows.push_back({"UnlockButton_MatingRequest, then Button_Popup_0", "MatingRequest (the pair resting)",
                    "mating/unlock", OpenRestingPair,
                    [shownRest](ScenarioDriver& game, DoubleTap form) {
                        const UIElement* price = game.FindWidget("unlock_price");
                        if (price == nullptr) return false;
                        *shownRest = ShownNumber(price->GetText());
                        return AskedOnceAnsweredTwice(game, "UnlockButton_MatingRequest", form) &&
                               SentThePriceShown(game, "mating/unlock", "c", *shownRest);
                    },
                    // The rest is over: the screen offers the request again.
                    [] {
                        const DragonData* own = SceneMatingRequest::Get().ShownOwnDragon();
                        return Idle() && own != nullptr && own->matingCooldownEndMs <= GetServerTimeMs() &&
                               SceneManager::Get().GetScenePopup()->PendingCount() == 0;
                    },
                    Cash, 0, nullptr, false, "c"});
    // The hatchling set down once: one egg leaves the hatchery, one dragon joins the town, and the
    // field still shows it where it was set down.
    auto dragons = std::make_shared<std::set<int32_t>>();
    rows.push_back({"ConfirmButton_EditScene (a hatchling)", "MainField (placement from the hatchery)",
                    "lair/place",
                    [dragons](ScenarioDriver& game) {
                        dragons->clear();
                        for (const auto& [number, dragon] : Own().dragons) dragons->insert(number);
                        return PlaceHatchling(game);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapPlacementConfirmTwice(game, form); },
                    [dragons] {
                        return Idle() && GetSceneMainField()->Selection().Mode() == kFieldNormal &&
                               Own().GetDragonCount() == static_cast<int32_t>(dragons->size()) + 1 &&
                               StandsInView(NewDragon(*dragons));
                    },
                    [] { return static_cast<int64_t>(Own().lairCount); }, 1});
    // The drop tapped, and at once the unlock's edge beside it, which lies under the drop's question's
    // "yes": the egg stays, the question waits to be read.
    rows.push_back(
        {"DropButton_MatingResult, then at once UnlockButton_MatingResult's edge (under the yes)",
         "MatingResult",
         "lair/drop",
         OpenHatchery,
         [](ScenarioDriver& game, DoubleTap form) {
             const UIElement* drop = game.FindWidget("DropButton_MatingResult");
             UIPoint edge;
             if (drop == nullptr || !PartUnderTheYes(game, "UnlockButton_MatingResult", edge)) return false;
             const UIPoint at = drop->GetAbsolutePosition();
             const UIPoint middle{at.x + drop->GetSize().width / 2, at.y + drop->GetSize().height / 2};
             return game.TapTwoPoints(middle, edge, form);
         },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "Popup"; },
         [] { return static_cast<int64_t>(Own().lairs.size()); },
         0,
         nullptr,
         false,
         nullptr,
         {},
         0});
    rows.push_back(
        {"UnlockButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/unlock",
         [](ScenarioDriver& game) {
             return OpenHatchery(game) && game.FindWidget("UnlockButton_MatingResult") != nullptr;
         },
         UnlockAskedUnderTheYes,
         [] { return HatcheryShownAgain() && SceneManager::Get().GetScenePopup()->PendingCount() == 0; },
         Cash, 0, "unlock_price"});
    rows.push_back({"ExpandButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/upgrade",
                    [](ScenarioDriver& game) {
                        return OpenHatchery(game) && game.FindWidget("ExpandButton_MatingResult") != nullptr;
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return AskedOnceAnsweredTwice(game, "ExpandButton_MatingResult", form);
                    },
                    // The wider hatchery is announced over the field.
                    [] { return Idle() && !SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName); },
                    [] { return -static_cast<int64_t>(Own().lairExpandStep); }, 1});
    rows.push_back({"DropButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/drop", OpenHatchery,
                    [](ScenarioDriver& game, DoubleTap form) {
                        return AskedOnceAnsweredTwice(game, "DropButton_MatingResult", form);
                    },
                    HatcheryShownAgain, [] { return static_cast<int64_t>(Own().lairs.size()); }, 1});
    return rows;
}
}  // namespace

namespace {
// The field of the player's login (a copy of the sample town) with the partner, the master, home from the
// sample's tournament: a dragon away cannot mate, and the mating screen says so. It is collected beside
// the game, so the field still shows the master parked off it; the town's record learns it as the
// collection's reply tells it.
bool ReachFieldWithTheMasterHome(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game)) return false;
    StoreSession collector{*game.Server()};
    if (LogIn(collector, TandrelManager::Get().memberNo) == nullptr ||
        !CollectSampleTournamentUnpaid(collector))
        return false;
    if (Own().tournament) Own().tournament->enteredDragonNo = 0;
    return true;
}
}  // namespace

RowGroup BreedingGroup() { return {"Breeding", ReachFieldWithTheMasterHome, BreedingRows}; }

}  // namespace once_means_once
