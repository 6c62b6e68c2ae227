// The field gives a tap to what the player sees under the finger: every building and dragon of the
// sample town, tapped at the middle and at the front of the part of it that shows, answers with its
// own balloon, menu or screen, never with the locked land behind it; and a locked land tapped where
// nothing of the town is drawn offers its unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/HttpClient.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/FieldObjectData.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"

namespace {

// Where an object shows on the screen: the pixels that change when it is not drawn, shrunk by a
// margin so that a frame of its animation more or less still shows it there.
struct ShownPart {
    std::vector<uint8_t> mask;
    int width = 0;
    int count = 0;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && mask[static_cast<size_t>(y) * width + x] != 0;
    }
};

bool SamePixel(const RgbaImage& a, const RgbaImage& b, int x, int y) {
    const uint8_t* p = a.Row(y) + x * 4;
    const uint8_t* q = b.Row(y) + x * 4;
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 12;
}

// The pixels of the HUD-free view that differ between the two frames, shrunk by the margin: a pixel
// counts when every pixel of the square of that margin around it differs. The square is taken as a
// row, then a column, so each pixel is compared once.
ShownPart Differing(const RgbaImage& whole, const RgbaImage& without, int margin) {
    // The HUD's bars hold no part of the field a tap could reach.
    constexpr int kLeft = 120, kRight = 840, kTop = 140, kBottom = 540;
    ShownPart part;
    part.width = whole.width;
    part.mask.assign(static_cast<size_t>(whole.width) * whole.height, 0);
    if (without.width != whole.width || without.height != whole.height) return part;
    const int rows = kBottom - kTop + 2 * margin;
    constexpr int columns = kRight - kLeft;
    const auto index = [](int row, int column) { return static_cast<size_t>(row) * columns + column; };
    // Per row of the square's reach: whether the margin's run along the row all differs.
    std::vector<uint8_t> alongRow(static_cast<size_t>(rows) * columns, 0);
    for (int row = 0; row < rows; ++row) {
        const int y = kTop - margin + row;
        int differingRun = 0;  // differing pixels in a row ending at x
        std::vector<int> run(static_cast<size_t>(kRight - kLeft + 2 * margin), 0);
        for (int i = 0, x = kLeft - margin; x < kRight + margin; ++i, ++x) {
            differingRun = SamePixel(whole, without, x, y) ? 0 : differingRun + 1;
            run[static_cast<size_t>(i)] = differingRun;
        }
        // The run ending at the square's right edge reaches its left edge.
        for (int column = 0; column < columns; ++column)
            alongRow[index(row, column)] = run[static_cast<size_t>(column + 2 * margin)] >= 2 * margin + 1;
    }
    for (int column = 0; column < columns; ++column) {
        int run = 0;
        for (int row = 0; row < rows; ++row) {
            run = alongRow[index(row, column)] != 0 ? run + 1 : 0;
            if (row < 2 * margin) continue;
            const bool shown = run >= 2 * margin + 1;
            const int y = kTop + row - 2 * margin, x = kLeft + column;
            part.mask[static_cast<size_t>(y) * whole.width + x] = shown ? 1 : 0;
            part.count += shown ? 1 : 0;
        }
    }
    return part;
}

ShownPart PartShown(ScenarioDriver& game, RanchOnTileObjectInstance& object, const RgbaImage& whole) {
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(false);
    const RgbaImage without = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(true);
    return Differing(whole, without, 3);
}

// The shown point nearest the middle of the part, and the middle of its lowest shown row.
std::optional<UIPoint> MiddleOf(const ShownPart& part, int height) {
    long sx = 0, sy = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (part.At(x, y)) sx += x, sy += y;
    if (part.count == 0) return std::nullopt;
    const int cx = static_cast<int>(sx / part.count), cy = static_cast<int>(sy / part.count);
    std::optional<UIPoint> best;
    long bestDistance = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const long d = static_cast<long>(x - cx) * (x - cx) + static_cast<long>(y - cy) * (y - cy);
            if (part.At(x, y) && (!best || d < bestDistance)) best = UIPoint{x, y}, bestDistance = d;
        }
    }
    return best;
}

std::optional<UIPoint> FrontOf(const ShownPart& part, int height) {
    for (int y = height - 1; y >= 0; --y) {
        int first = -1, last = -1;
        for (int x = 0; x < part.width; ++x) {
            if (!part.At(x, y)) continue;
            if (first == -1) first = x;
            last = x;
        }
        if (first == -1) continue;
        // The middle of the row, or the shown pixel of the row nearest it.
        const int middle = (first + last) / 2;
        for (int d = 0; d <= last - first; ++d) {
            if (part.At(middle - d, y)) return UIPoint{middle - d, y};
            if (part.At(middle + d, y)) return UIPoint{middle + d, y};
        }
    }
    return std::nullopt;
}

// What the tap opened: the screen now on top, the balloon or menu hung on the object, or what the
// field chose instead.
struct Collected {
    size_t harvests = 0;
    size_t research = 0;
};

Collected CollectedSoFar() {
    const HarvestBatch& harvests = SceneMainField::Get().Batches().Harvests();
    return {harvests.fieldHarvests.size(), harvests.researchResults.size()};
}

std::string Outcome(const SceneMainField& field, const RanchOnTileObjectInstance& object, Collected before) {
    const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
    if (top != SceneMainField::kSceneName) return "screen " + top;
    if (field.GetChild(SceneMainField::kUnlockTilePanelName) != nullptr) return "land balloon";
    const auto* dragon = dynamic_cast<const DragonSprite*>(&object);
    if (dragon != nullptr && field.Selection().DragonNo() == dragon->dragonNo) return "dragon menu";
    for (const char* balloon : {"DragonBalloon", "ObjectBalloon", "TournamentProgress"})
        if (object.HasChildElement(balloon)) return balloon;
    // An object with nothing else to show names itself; a balloon naming nothing says nothing.
    if (const UIElement* named = object.GetChildElement("SimpleObjectBalloon")) {
        const UIElement* name = SceneManager::FindChildByName(named, "name", true);
        return name != nullptr && !name->GetText().empty() ? "its name" : "an empty balloon";
    }
    const HarvestBatch& harvests = field.Batches().Harvests();
    if (harvests.fieldHarvests.size() > before.harvests) return "harvest";
    if (harvests.researchResults.size() > before.research) return "research collected";
    if (field.Selection().ObjectId() != object.id) return "nothing of it";
    return "selected";
}

// Each object of the sample town that shows in the home view, and what a tap on it opens.
struct Row {
    const char* what;
    int32_t record;                    // the field object's number, or -1 for a dragon
    int32_t dragon;                    // the dragon's number, or -1
    std::vector<std::string> answers;  // what the tap may open (a ready harvest is taken first)
};

const std::vector<Row>& TownRows() {
    static const std::vector<Row> rows = {
        // First, the spots the dragons away at the tournament and at research keep, which name
        // themselves: the arena's tap ends the tournament, and collecting the research brings the
        // dragon home.
        {"spot of the dragon at the tournament", -5, -1, {"its name"}},
        {"spot of the dragon at research", -6, -1, {"its name"}},
        {"hatchery 1", 1, -1, {"screen MatingResult"}},
        {"hatchery 2", 2, -1, {"screen MatingResult"}},
        {"mailbox", 3, -1, {"screen MessageWall"}},
        {"gold mine with a harvest", 4, -1, {"harvest", "ObjectBalloon"}},
        {"gold mine", 5, -1, {"harvest", "ObjectBalloon"}},
        {"research building", 6, -1, {"selected"}},
        {"arena", 7, -1, {"TournamentProgress"}},
        {"money tree", 8, -1, {"screen MoneyTreeBoard"}},
        {"path piece", 9, -1, {"selected"}},
        {"nest 12", 12, -1, {"selected"}},
        {"nest 13", 13, -1, {"selected"}},
        {"nest 14", 14, -1, {"selected"}},
        {"nest 15", 15, -1, {"selected"}},
        {"nest 17", 17, -1, {"selected"}},
        {"museum", 22, -1, {"screen Collection"}},
        {"storehouse", 30, -1, {"selected"}},
        // The signs of locked lands stand on them: their tap tells what the land still waits for.
        {"sign of a locked land", -3, -1, {"screen NPCTalk"}},
        {"sign of another locked land", -4, -1, {"screen NPCTalk"}},
        {"dragon 12 back from research", -1, 12, {"research collected", "dragon menu"}},
        {"dragon 13", -1, 13, {"dragon menu"}},
        {"dragon 15 behind the mailbox", -1, 15, {"dragon menu"}},
    };
    return rows;
}

// Objects of the town with nothing of them in the tappable view, so no row: the dragon away at a
// tournament, two path pieces and a rock hidden behind buildings, a locked land's sign at the edge.
const std::vector<std::pair<int32_t, int32_t>> kNotInView = {
    {-1, 11}, {10, -1}, {11, -1}, {16, -1}, {-2, -1}};

RanchOnTileObjectInstance* FindRowObject(SceneMainField& field, int32_t record, int32_t dragonNo) {
    for (const uint32_t id : field.Objects().GetDrawOrder()) {
        RanchOnTileObjectInstance* object = field.Objects().GetObjectById(id);
        if (object == nullptr) continue;
        const auto* dragon = dynamic_cast<const DragonSprite*>(object);
        if (dragonNo != -1
                ? dragon != nullptr && dragon->dragonNo == dragonNo
                : dragon == nullptr && object->record != nullptr && object->record->number == record)
            return object;
    }
    return nullptr;
}

// Puts the field back as it was before a tap: the field on top, no menu, balloon or land balloon.
bool ClearTheField(ScenarioDriver& game, SceneMainField& field, RanchOnTileObjectInstance& object) {
    if (!BackToField(game)) return false;
    // A row's harvest goes out a second after the tap. The rows make a mine and a research ready on
    // the client alone, so the server refuses that batch: its answer and its alert are over before
    // the next row, never in the middle of another row's screen.
    const FieldBatchBook& batches = field.Batches();
    const auto answered = [&batches] {
        return batches.Harvests().opened == -1 && !HttpClient::Get().Busy() && Idle();
    };
    if (!game.WaitUntil(answered, 240) || !BackToField(game)) return false;
    field.RefreshObjectBalloons();
    field.Balloons().CloseDragonMenu();
    field.RemoveChild(SceneMainField::kUnlockTilePanelName);
    SetFieldSelection(field, {.tileGroup = -1});
    object.RemoveChildElement("TournamentProgress");
    return game.StepFrames(2);
}

}  // namespace

TEST(TapWhatIsDrawnScenario, EveryObjectAnswersATapWhereItShowsAndALockedLandWhereNothingDoes) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    SceneMainField& field = *GetSceneMainField();
    EXPECT_FALSE(game.SaveShot().empty());

    // Every object and dragon of the town has its row or is known to show nowhere tappable.
    size_t listed = 0;
    for (const uint32_t id : field.Objects().GetDrawOrder()) {
        RanchOnTileObjectInstance* object = field.Objects().GetObjectById(id);
        const auto* dragon = dynamic_cast<const DragonSprite*>(object);
        if (object == nullptr || (object->record == nullptr && dragon == nullptr)) continue;
        const std::pair<int32_t, int32_t> key{dragon ? -1 : object->record->number,
                                              dragon ? dragon->dragonNo : -1};
        const bool hasRow = std::any_of(TownRows().begin(), TownRows().end(), [&](const Row& row) {
            return row.record == key.first && row.dragon == key.second;
        });
        const bool hidden = std::find(kNotInView.begin(), kNotInView.end(), key) != kNotInView.end();
        EXPECT_TRUE(hasRow || hidden) << "object " << key.first << ", dragon " << key.second << " has no row";
        if (hidden) {
            const RgbaImage whole = game.DrawnFrame();
            EXPECT_EQ(PartShown(game, *object, whole).count, 0)
                << "object " << key.first << " shows after all";
        }
        listed += hasRow ? 1 : 0;
    }
    EXPECT_EQ(listed, TownRows().size());

    for (const Row& row : TownRows()) {
        SCOPED_TRACE(row.what);
        RanchOnTileObjectInstance* object = FindRowObject(field, row.record, row.dragon);
        ASSERT_NE(object, nullptr);
        for (const bool front : {false, true}) {
            // Measured again before each tap: a tap may move the object (a dragon back from research).
            const RgbaImage whole = game.DrawnFrame();
            const ShownPart part = PartShown(game, *object, whole);
            const std::optional<UIPoint> at =
                front ? FrontOf(part, whole.height) : MiddleOf(part, whole.height);
            ASSERT_TRUE(at.has_value()) << "nothing of it shows";
            const Collected before = CollectedSoFar();
            ASSERT_TRUE(game.TapAt(at->x, at->y));
            ASSERT_TRUE(game.StepFrames(2));  // a balloon hung by the tap joins its object at the next step
            const std::string answer = Outcome(field, *object, before);
            EXPECT_NE(std::find(row.answers.begin(), row.answers.end(), answer), row.answers.end())
                << (front ? "front" : "middle") << " (" << at->x << ", " << at->y << ") opened: " << answer;
            // Whatever the tap hung on its object (the arena's progress, a name), every balloon
            // over the town still reads on its own.
            EXPECT_EQ(OverlappingBalloons(), std::vector<std::string>{}) << answer;
            if (answer == "its name" && row.record == -6 && !front) {
                EXPECT_FALSE(game.SaveShot("TapWhatIsDrawnScenario.ResearchSpotNamesItself").empty());
            }
            ASSERT_TRUE(ClearTheField(game, field, *object));
        }
    }

    // Where nothing of the town is drawn, a locked land answers with its unlock balloon.
    UIPoint land;
    ASSERT_TRUE(LockedLandPointInView(land));
    const IntPoint onField = GetFieldCamera().ScreenToWorld({land.x, land.y});
    const int32_t key = field.LockedLand().LockedTileGroupAt({onField.x, onField.y});
    ASSERT_TRUE(game.TapAt(land.x, land.y));
    EXPECT_NE(field.GetChild(SceneMainField::kUnlockTilePanelName), nullptr);
    EXPECT_EQ(field.Selection().TileGroup(), key);
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(game.SaveShot("TapWhatIsDrawnScenario.LockedLand").empty());
}

// The building's menu opens clear of what the building draws: a second tap on the building (to close
// the menu, or because the first seemed not to work, 1.2 s later) meets the building again, so
// nothing is paid and the menu stays.
TEST(TapWhatIsDrawnScenario, ASecondTapOnABuildingWithItsMenuOpenPaysNothing) {
    constexpr int32_t kProducingMine = 5;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    SceneMainField& field = *GetSceneMainField();
    RanchOnTileObjectInstance* mine = FindRowObject(field, kProducingMine, -1);
    ASSERT_NE(mine, nullptr);
    const int upgrades = CountRequests(game, "field/upgrade");
    const std::unique_ptr<PropertyTree> storedBefore = StoredOwnTown(game);
    ASSERT_NE(storedBefore, nullptr);
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "front" : "middle");
        const RgbaImage whole = game.DrawnFrame();
        const ShownPart drawn = PartShown(game, *mine, whole);
        const std::optional<UIPoint> at =
            front ? FrontOf(drawn, whole.height) : MiddleOf(drawn, whole.height);
        ASSERT_TRUE(at.has_value());
        ASSERT_TRUE(game.TapAt(at->x, at->y));
        ASSERT_TRUE(game.StepFrames(2));
        const UIElement* menu = mine->GetChildElement("ObjectBalloon");
        ASSERT_NE(menu, nullptr) << "the first tap opens the mine's menu";
        // No point of the menu lies on what the mine draws. Over the see-through margin of its
        // picture, or beside it where a tap would still find it, the menu is drawn on top and takes
        // the tap: a player aims at the mine where it shows.
        const UIPoint anchor = mine->ChildAnchor(*menu, mine->GetBalloonAnchor());
        const UIRect bounds = menu->ShownBounds();
        for (int32_t y = anchor.y + bounds.y; y < anchor.y + bounds.y + bounds.height && y < whole.height;
             y += 4) {
            for (int32_t x = anchor.x + bounds.x; x < anchor.x + bounds.x + bounds.width; x += 4)
                ASSERT_FALSE(drawn.At(x, y)) << "the menu lies over the mine at (" << x << ", " << y << ")";
        }
        const int64_t opened = GetTimeMs();
        ASSERT_TRUE(game.WaitUntil([&] { return GetTimeMs() >= opened + 1200; }, 200));
        ASSERT_TRUE(game.TapAt(at->x, at->y));
        ASSERT_TRUE(game.StepFrames(10));
        EXPECT_EQ(CountRequests(game, "field/upgrade"), upgrades) << "the second tap bought the upgrade";
        EXPECT_NE(mine->GetChildElement("ObjectBalloon"), nullptr) << "the menu stays";
        EXPECT_FALSE(game.SaveShot("TapWhatIsDrawnScenario.MineMenuClearOfTheMine").empty());
        ASSERT_TRUE(ClearTheField(game, field, *mine));
    }
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), storedBefore->GetInt("T", 2)) << "the server kept the gold";
}

// Taps work right after the device clock is set back: the click rule and the field's entry guard
// read a clock that only moves forward, so a widget already on screen, and the field itself, take
// the player's first tap.
TEST(TapWhatIsDrawnScenario, TapsWorkRightAfterTheDeviceClockIsSetBack) {
    constexpr int32_t kIdleDragon = 13;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    for (const int64_t back : {int64_t{60} * 1000, int64_t{3600} * 1000}) {
        SCOPED_TRACE(std::to_string(back / 1000) + " s back");
        ASSERT_TRUE(game.WaitUntilSettled());  // what the last round showed has been seen
        MoveDeviceClock(-back);
        ASSERT_TRUE(game.StepFrames(1));
        // The HUD's friend button, on screen all along, opens its list at the first tap.
        const UIElement* button = game.FindWidget("FriendPanel_MainField");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsReadyForTouch(GetSteadyTimeMs())) << "still ready after the clock went back";
        ASSERT_TRUE(game.Tap("FriendPanel_MainField"));
        ASSERT_TRUE(game.StepFrames(2));
        EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGFriendList));
        // A tap on the field closes the list, and a dragon's answers with its menu.
        ASSERT_TRUE(TapDragonBody(game, kIdleDragon));
        EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGFriendList));
        EXPECT_EQ(field.Selection().DragonNo(), kIdleDragon);
        field.Balloons().CloseDragonMenu();
    }
}

namespace {

// A balloon, card or dragon drawn over another object's picture, as the sample town shows it.
struct OverRow {
    const char* what;
    int32_t record, dragon;            // the object it belongs to (record or dragon number, else -1)
    const char* child;                 // its balloon, or null for its own picture
    int32_t underRecord, underDragon;  // the object whose picture lies under it there
    std::function<bool(ScenarioDriver&, SceneMainField&)> setUp;  // brings it out; null: shown at once
    std::vector<std::string> answers;                             // what a tap on it may open
};

// Where a balloon is drawn: the pixels that change when it is hidden.
ShownPart ChildShown(ScenarioDriver& game, UIElement& child) {
    const RgbaImage whole = game.DrawnFrame();
    child.SetRender(false);
    const RgbaImage without = game.DrawnFrame();
    child.SetRender(true);
    return Differing(whole, without, 2);
}

// The point of the part nearest its middle where the other object's picture lies under it (with the
// owner's own pictures out of the way).
std::optional<UIPoint> PointOver(const ShownPart& part, int height, SceneMainField& field,
                                 RanchOnTileObjectInstance& owner, uint32_t under) {
    ShownPart over = part;
    over.count = 0;
    for (Drawable* image : {owner.mainImage.get(), owner.landImage.get()})
        if (image != nullptr) image->SetRender(false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            if (!part.At(x, y)) continue;
            const IntPoint world = GetFieldCamera().ScreenToWorld({x, y});
            const bool underThere = field.Objects().PickObjectAt({world.x, world.y}) == under;
            over.mask[static_cast<size_t>(y) * part.width + x] = underThere;
            over.count += underThere ? 1 : 0;
        }
    }
    for (Drawable* image : {owner.mainImage.get(), owner.landImage.get()})
        if (image != nullptr) image->SetRender(true);
    return MiddleOf(over, height);
}

// The record numbers (dragons as "d" and their number) of the pictures under the part, for a failure.
std::string PicturesUnder(const ShownPart& part, int height, SceneMainField& field) {
    std::set<std::string> names;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < part.width; x += 2) {
            if (!part.At(x, y)) continue;
            const IntPoint world = GetFieldCamera().ScreenToWorld({x, y});
            const RanchOnTileObjectInstance* object =
                field.Objects().GetObjectById(field.Objects().PickObjectAt({world.x, world.y}));
            const auto* dragon = dynamic_cast<const DragonSprite*>(object);
            if (dragon != nullptr) names.insert("d" + std::to_string(dragon->dragonNo));
            if (dragon == nullptr && object != nullptr && object->record != nullptr)
                names.insert(std::to_string(object->record->number));
        }
    }
    std::string list;
    for (const std::string& name : names) list += name + " ";
    return list;
}

bool MakeMineReady(ScenarioDriver& game, SceneMainField& field, int32_t mineNo) {
    RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(mineNo);
    if (mine == nullptr || mine->record == nullptr) return false;
    mine->record->lastHarvestMs = GetServerTimeMs() - int64_t{24} * 3600 * 1000;
    return game.WaitUntil([mine] { return mine->HasChildElement("Harvest"); }, 60) && game.StepFrames(5);
}

// The hatchery visited once: back on the field, the lair building shows its eggs' balloon.
bool ShowLairBalloon(ScenarioDriver& game, SceneMainField& field) {
    RanchOnTileObjectInstance* hatchery = FindRowObject(field, 1, -1);
    if (hatchery == nullptr || !TapObjectOnField(game, *hatchery) || !game.WaitForScene("MatingResult"))
        return false;
    if (!BackToField(game)) {
        ADD_FAILURE() << "the field did not come back from the hatchery: "
                      << SceneManager::Get().GetSceneNameFromTop(0) << " on top";
        return false;
    }
    const auto shown = [&field] {
        const RanchOnTileObjectInstance* lair =
            field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
        return lair != nullptr && lair->HasChildElement("LairBalloon");
    };
    return game.WaitUntil(shown, 120) && game.StepFrames(5);
}

}  // namespace

// What is drawn on top takes the tap: a balloon or card drawn over another object's picture answers
// for its own object, and so does a dragon drawn in front of a building, tapped where the player sees
// them cover the other object.
TEST(TapWhatIsDrawnScenario, ABalloonOrADragonDrawnOverAnotherObjectTakesTheTapThere) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    SceneMainField& field = *GetSceneMainField();
    const std::vector<OverRow> rows = {
        {"dragon 15 in front of the research building", -1, 15, nullptr, 6, -1, nullptr, {"dragon menu"}},
        {"dragon 13 in front of the arena", -1, 13, nullptr, 7, -1, nullptr, {"dragon menu"}},
        {"the mailbox's new-mail balloon over the cherry tree beside it",
         3,
         -1,
         "MailBalloon_New",
         17,
         -1,
         nullptr,
         {"screen MessageWall"}},
        {"dragon 12's research book over the research building",
         -1,
         12,
         "ResearchFinish",
         6,
         -1,
         nullptr,
         {"research collected"}},
        {"mine 5's coin over hatchery 1",
         5,
         -1,
         "Harvest",
         1,
         -1,
         [](ScenarioDriver& g, SceneMainField& f) { return MakeMineReady(g, f, 5); },
         {"harvest"}},
        {"the lair's eggs over the research building",
         2,
         -1,
         "LairBalloon",
         6,
         -1,
         ShowLairBalloon,
         {"screen MatingResult"}},
    };
    for (const OverRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.setUp) {
            ASSERT_TRUE(row.setUp(game, field));
        }
        RanchOnTileObjectInstance* owner = FindRowObject(field, row.record, row.dragon);
        RanchOnTileObjectInstance* under = FindRowObject(field, row.underRecord, row.underDragon);
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(under, nullptr);
        const RgbaImage whole = game.DrawnFrame();
        ShownPart part;
        if (row.child != nullptr) {
            UIElement* child = owner->GetChildElement(row.child);
            ASSERT_NE(child, nullptr) << "no " << row.child;
            part = ChildShown(game, *child);
            ASSERT_TRUE(game.WaitUntilSettled());  // shown anew by the hiding
        } else {
            part = PartShown(game, *owner, whole);
        }
        const std::optional<UIPoint> at = PointOver(part, whole.height, field, *owner, under->id);
        ASSERT_TRUE(at.has_value()) << "the sample town shows it over no part of that picture, but over "
                                    << PicturesUnder(part, whole.height, field);
        const Collected before = CollectedSoFar();
        ASSERT_TRUE(game.TapAt(at->x, at->y));
        ASSERT_TRUE(game.StepFrames(2));
        const std::string answer = Outcome(field, *owner, before);
        EXPECT_NE(std::find(row.answers.begin(), row.answers.end(), answer), row.answers.end())
            << "(" << at->x << ", " << at->y << ") opened: " << answer;
        ASSERT_TRUE(ClearTheField(game, field, *owner));
    }
}
