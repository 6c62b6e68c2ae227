/*
 * Drives a running game from the town field into its social, gift, tournament and collection
 * screens, and builds the server replies those scenarios start from. The reply builders read JSON
 * fixtures and swap one exact piece of text, giving an empty string when that piece is absent, so
 * a changed fixture shows up as a failed start. The drivers chain taps and waits with
 * short-circuiting, so the first step that fails ends the chain with false. Taps on buildings
 * first search for a screen point that the field resolves to the wanted object.
 */
#include "e2e/OnceMeansOnceSocialLogins.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GiftsLogin.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {

constexpr int32_t kMailboxRecord = 3;              // the sample town's mailbox
constexpr int32_t kCollectionBuildingRecord = 22;  // the sample town's collection building
// Both the opening text expected of the visit reply and the friend strip's slot name are built
// from this number, so it must change together with the fixtures.
constexpr int32_t kLastFriend = 20013;             // the last friend of the fixture's list

// A point on the building left of and below `from` that no object in front of it takes; the
// laboratory's picture is wide, so the bare strip between it and the events column can be narrow.
bool BareWallPoint(const SceneMainField& field, const RanchOnTileObjectInstance& building, UIPoint from,
                   UIPoint& wall) {
    // Candidates are tried in the order written and the first hit wins: from (800, 300) the first
    // is (740, 360), then (725, 360). On failure `wall` still holds the last candidate, so it
    // means something only after true.
    for (const int down : {60, 40, 20, 80, 100, 120}) {
        for (const int left : {60, 75, 90, 45, 30, 15}) {
            wall = {from.x - left, from.y + down};
            const IntPoint onField = GetFieldCamera().ScreenToWorld({wall.x, wall.y});
            if (field.Objects().PickObjectAt({onField.x, onField.y}) == building.id) return true;
        }
    }
    return false;
}

// The sample login reply with one piece of its text replaced; empty when the piece is not there.
std::string SampleLoginWith(const std::string& piece, const std::string& replacement) {
    std::string reply = SampleLoginReply();
    const size_t at = reply.find(piece);
    // Only the first occurrence is replaced, so the piece must be long enough to single out the
    // intended entry.
    return at == std::string::npos ? std::string() : reply.replace(at, piece.size(), replacement);
}

}  // namespace

std::string SampleLoginReply() {
    return ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
}

bool MailboxPointOn(const RanchOnTileObjectInstance& object, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    const UIPoint anchor = object.GetBalloonAnchor();
    // Rows are tried at 0, then 4 below, 4 above, 8 below and so on to 80, each scanned from 40
    // left to 40 right in steps of 4. The main field must exist by now, as it is used unchecked.
    for (int down = 0; down <= 80; down += 4) {
        for (const int dy : {down, -down}) {
            for (int side = -40; side <= 40; side += 4) {
                at = {anchor.x + side, anchor.y + dy};
                const IntPoint world = GetFieldCamera().ScreenToWorld({at.x, at.y});
                // A group of -1 means no locked land at the point. Picking the object is not
                // enough, because the point must also lie clear of locked land.
                if (field->LockedLand().LockedTileGroupAt({world.x, world.y}) == -1 &&
                    field->Objects().PickObjectAt({world.x, world.y}) == object.id)
                    return true;
            }
        }
    }
    return false;
}

bool OpenOwnMessageWall(ScenarioDriver& game) {
    SceneMainField* field = GetSceneMainField();
    const RanchOnTileObjectInstance* mailbox =
        field != nullptr ? field->Objects().FindObjectByRecordNo(kMailboxRecord) : nullptr;
    UIPoint at;
    if (mailbox == nullptr || !MailboxPointOn(*mailbox, at) || !game.TapAt(at.x, at.y)) return false;
    SceneMessageWall& wall = SceneMessageWall::Get();
    return game.WaitForScene(SceneMessageWall::kName) &&
           game.WaitUntil([&] { return wall.builtCount > 0 && Idle(); });
}

std::string VisitReplyNaming(int32_t accountNo) {
    std::string reply = ReadWholeFile(SourcePath("tools/testserver/data/replies/friend_visit.json"));
    // The comma closes the number, so 20013 cannot match the start of a longer one such as 200130.
    // Only this opening is rewritten; the rest of the town stays as in the fixture.
    const std::string shown = "{\"S\": 0, \"D\": {\"NO\": " + std::to_string(kLastFriend) + ",";
    if (!reply.starts_with(shown)) return {};
    return reply.replace(0, shown.size(), "{\"S\": 0, \"D\": {\"NO\": " + std::to_string(accountNo) + ",");
}

bool StartWithAPlayingPlatformFriend(ScenarioDriver& game) {
    if (!game.Started() || game.Server() == nullptr) return false;
    // Queued before the field is reached, because the login on the way there is what consumes it.
    game.Server()->QueueReply("auth", "login", GiftsOnLoginReply());
    if (!ReachFieldReadyForTouches(game)) return false;
    TandrelPlatformIOS::sharedInstance().setFriendsData({{"g-mira", 220}});
    TandrelManager::Get().LoadFriendsList();
    return true;
}

bool OpenFriendScreen(ScenarioDriver& game) {
    GameStateManager& state = GameStateManager::Get();
    // Cleared before the tap, so that the wait below ends on a fresh reply and not on a flag still
    // set from earlier.
    state.friendListLoaded = false;
    state.inventoryLoaded = false;
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    return game.Tap("FriendPanel_MainField") && game.WaitUntil([&] { return state.friendListLoaded; }) &&
           game.Tap("AddFriendButton_FriendList") && game.WaitForScene(SceneKakaoFriend::kName) &&
           game.WaitUntil([&] { return screen.searchPaging.loaded && Idle(); });
}

std::string LoginWithOpenTournament() {
    return SampleLoginWith("\"DRAGON_NO\": 11, \"DRAGON_RANK\": 3", "\"DRAGON_NO\": 0, \"DRAGON_RANK\": 0");
}

std::string LoginWithFinishedTournament() {
    // The dragon's number is part of the searched text but is put back unchanged: the dragon stays
    // entered and only the end date moves into the past.
    return SampleLoginWith("\"END_DATE\": 1700003600, \"DRAGON_NO\": 11",
                           "\"END_DATE\": 1000000000, \"DRAGON_NO\": 11");
}

bool ArenaPoint(ScenarioDriver& game, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    const RanchOnTileObjectInstance* arena =
        field != nullptr ? field->Objects().GetObjectById(field->Landmarks().tournamentBuildingId) : nullptr;
    return arena != nullptr && TapPointOn(game, *arena, at);
}

bool TapArena(ScenarioDriver& game) {
    UIPoint at;
    return ArenaPoint(game, at) && game.TapAt(at.x, at.y);
}

bool VisitLastFriend(ScenarioDriver& game) {
    GameStateManager& state = GameStateManager::Get();
    state.friendListLoaded = false;
    SceneMainField* field = GetSceneMainField();
    if (field == nullptr || !game.Tap("FriendPanel_MainField")) return false;
    const std::string slot = "Slot_FriendList_" + std::to_string(kLastFriend);
    // The friend list's reply first: the login's list already names the friend.
    if (!game.WaitUntil([&] {
            // The panel is tested before its child is looked up, since this condition runs
            // repeatedly and the panel may not be there yet.
            return state.friendListLoaded && field->FriendList().Panel() != nullptr &&
                   field->FriendList().Panel()->GetChild(slot) != nullptr;
        }))
        return false;
    // The last friend sits at the far end of the strip.
    if (!game.Drag(700, 560, 100, 560) || !game.Drag(700, 560, 100, 560) || !game.StepFrames(40))
        return false;
    if (!game.Tap(slot) || !game.WaitUntil([&] { return state.visiting; })) return false;
    // The player's own field and a friend's share the scene name, so the field's mode is what
    // tells the visit has really arrived.
    return game.WaitUntil(Idle) && game.WaitForScene("MainField") && field->IsFriendFieldMode();
}

int RubyGiftStoreFailures(const std::string& product) {
    // Without a product, the common start of the gift names matches them all. The count covers the
    // whole log, so one purchase is measured as the difference between two calls.
    const std::string named = product.empty() ? std::string("town.gift.") : product;
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("购买失败") != std::string::npos && line.find(named) != std::string::npos;
    }));
}

bool OpenCollectionBook(ScenarioDriver& game) {
    SceneMainField* field = GetSceneMainField();
    const RanchOnTileObjectInstance* building =
        field != nullptr ? field->Objects().FindObjectByRecordNo(kCollectionBuildingRecord) : nullptr;
    UIPoint at;
    if (building == nullptr || !TapPointOn(game, *building, at)) return false;
    // The building stands at the right edge, where the events button's column takes touches: the
    // tap goes to its wall, left of that column, where the laboratory in front leaves it bare.
    UIPoint wall;
    return BareWallPoint(*field, *building, at, wall) && game.TapAt(wall.x, wall.y) &&
           game.WaitForScene(SceneCollection::kName);
}

std::vector<int32_t> NumberedUnits(const UIElement* panel, const std::string& prefix, bool onScreen) {
    std::vector<int32_t> numbers;
    std::vector<UIElement*> children;
    if (panel == nullptr) return numbers;
    panel->GetChildren(children);
    for (const UIElement* child : children) {
        const std::string& name = child->GetName();
        if (!name.starts_with(prefix) || !child->IsRender()) continue;
        // With `onScreen` the centre must lie from 20 to 940 across: a child at 930 that is 40
        // wide has its centre at 950 and is left out. Height is not checked.
        const int32_t centre = child->GetAbsolutePosition().x + child->GetSize().width / 2;
        if (onScreen && (centre < 20 || centre > 940)) continue;
        int32_t number = 0;
        const char* digits = name.data() + prefix.size();
        // The whole rest of the name must be a number that fits 32 bits: "Slot_FriendList_20013"
        // gives 20013, while an empty rest, trailing letters or an overflow skip the child.
        const auto [end, error] = std::from_chars(digits, name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size()) numbers.push_back(number);
    }
    return numbers;
}
