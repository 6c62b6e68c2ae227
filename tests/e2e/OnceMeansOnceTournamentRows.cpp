// The table's rows of the arena: a dragon entered for the tournament the arena offers (its fee
// paid once), and the finish of a tournament that is over (its rewards paid once).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/ItemCount.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {

bool TournamentOnTop(const char* scene) {
    return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == scene;
}

std::string EnterButton(int32_t dragonNo) { return "btn_enter_tournament_" + std::to_string(dragonNo); }

// The dragon balls the player holds, of every kind.
int64_t DragonBallsHeld() {
    int64_t held = 0;
    for (const auto& [id, count] : Own().dragonBalls) held += count != nullptr ? count->count : 0;
    return held;
}

// The first dragon the arena's list offers to enter, on the list now on top; -1 when none.
int32_t FirstEntrant(ScenarioDriver& game) {
    for (const auto& [number, data] : Own().dragons) {
        if (game.FindWidget(EnterButton(number)) != nullptr) return number;
    }
    return -1;
}

// The arena's list opened once to see where its first enter button lies, closed, and the field
// scrolled so that a point of the arena lies under that button: a point where a double tap on the
// arena meets the button its first tap opens.
bool FindArenaPointUnderEntry(ScenarioDriver& game, UIPoint& at) {
    if (!TapArena(game) || !game.WaitForScene(SceneTournamentList::kName, 30) || !game.StepFrames(3))
        return false;
    const int32_t first = FirstEntrant(game);
    const UIElement* enter = first != -1 ? game.FindWidget(EnterButton(first)) : nullptr;
    if (enter == nullptr) return false;
    const UIPoint corner = enter->GetAbsolutePosition();
    const UIRect button{corner.x, corner.y, enter->GetSize().width, enter->GetSize().height};
    const UIPoint middle{button.x + button.width / 2, button.y + button.height / 2};
    UIPoint arena;
    if (!game.Tap("btn_exit") || !game.WaitForScene(SceneMainField::kSceneName, 60) ||
        !ArenaPoint(game, arena) || !ScrollFieldPointTo(game, arena, middle))
        return false;
    const bool found = PointPickingObject(button, GetSceneMainField()->Landmarks().tournamentBuildingId, at);
    EXPECT_TRUE(found) << "the enter button opens over the arena";
    return found;
}

std::vector<Row> TournamentEntryRows() {
    std::vector<Row> rows;
    // The arena double-tapped: its first tap opens the list, whose first enter button (paid at
    // once) opens under the finger; the second must not enter a dragon the player never chose.
    const auto onArena = std::make_shared<UIPoint>();
    rows.push_back({"the arena (btn_enter_tournament_<first dragon> opening under the finger)",
                    "MainField",
                    "tournament/start",
                    [onArena](ScenarioDriver& game) { return FindArenaPointUnderEntry(game, *onArena); },
                    [onArena](ScenarioDriver& game, DoubleTap form) {
                        return game.TapTwice(onArena->x, onArena->y, form);
                    },
                    [] { return TournamentOnTop(SceneTournamentList::kName); },
                    Gold,
                    0,
                    nullptr,
                    false,
                    nullptr,
                    {},
                    0});
    auto dragon = std::make_shared<int32_t>(-1);
    rows.push_back(
        {"btn_enter_tournament_<dragon>", "Tournament (the arena's list)", "tournament/start",
         [dragon](ScenarioDriver& game) {
             if (!TapArena(game) || !game.WaitForScene(SceneTournamentList::kName, 30) || !game.StepFrames(3))
                 return false;
             for (const auto& [number, data] : Own().dragons) {
                 if (game.FindWidget(EnterButton(number)) == nullptr) continue;
                 *dragon = number;
                 return true;
             }
             return false;
         },
         [dragon](ScenarioDriver& game, DoubleTap form) {
             return TapWidgetTwice(game, EnterButton(*dragon).c_str(), form);
         },
         // The entry's message over the field, the list gone.
         [] {
             return TournamentOnTop("Popup") && !SceneManager::Get().IsSceneShown(SceneTournamentList::kName);
         },
         Gold, Own().tournament != nullptr ? Own().tournament->tryGold : -1});
    return rows;
}

std::vector<Row> TournamentFinishRows() {
    std::vector<Row> rows;
    // The arena is a field object: the double tap lands on it where the field picks it. The sample
    // tournament pays one dragon ball among its rewards: balls counted down, one received is a
    // charge of one.
    rows.push_back({"the arena (tournament over)", "MainField", "tournament/finish",
                    [](ScenarioDriver&) { return Own().GetTournamentState() == 3; },
                    [](ScenarioDriver& game, DoubleTap form) {
                        UIPoint at;
                        return ArenaPoint(game, at) && game.TapTwice(at.x, at.y, form);
                    },
                    [] { return TournamentOnTop(SceneTournamentReward::kName); },
                    [] { return -DragonBallsHeld(); }, 1});
    return rows;
}

bool StartWithOpenTournament(ScenarioDriver& game) {
    const std::string login = LoginWithOpenTournament();
    if (game.Server() == nullptr || login.empty()) return false;
    game.Server()->QueueReply("auth", "login", login);
    return ReachFieldReadyForTouches(game) && Own().GetTournamentState() == 1;
}

bool StartWithFinishedTournament(ScenarioDriver& game) {
    const std::string login = LoginWithFinishedTournament();
    if (game.Server() == nullptr || login.empty()) return false;
    game.Server()->QueueReply("auth", "login", login);
    return ReachFieldReadyForTouches(game);
}

}  // namespace

RowGroup TournamentEntryGroup() { return {"TournamentEntry", StartWithOpenTournament, TournamentEntryRows}; }
RowGroup TournamentFinishGroup() {
    return {"TournamentFinish", StartWithFinishedTournament, TournamentFinishRows};
}

}  // namespace once_means_once
