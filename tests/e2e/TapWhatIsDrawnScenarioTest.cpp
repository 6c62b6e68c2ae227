// The field gives a tap to what the player sees under the finger: every building and dragon of the
// sample town, tapped at the middle and at the front of the part of it that shows, answers with its
// own balloon, menu or screen, never with the locked land behind it; and a locked land tapped where
// nothing of the town is drawn offers its unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBatchBook.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

// Where an object shows on the screen: the pixels that change when it is not drawn, shrunk by a
// margin so that a frame of its animation more or less still shows it there.
struct ShownPart {
    std::vector<bool> mask;
    int width = 0;
    int count = 0;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && mask[static_cast<size_t>(y) * width + x];
    }
};

bool SamePixel(const RgbaImage& a, const RgbaImage& b, int x, int y) {
    const uint8_t* p = a.Row(y) + x * 4;
    const uint8_t* q = b.Row(y) + x * 4;
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 12;
}

ShownPart PartShown(ScenarioDriver& game, RanchOnTileObjectInstance& object, const RgbaImage& whole) {
    constexpr int kMargin = 3;
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(false);
    const RgbaImage without = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(true);
    ShownPart part;
    part.width = whole.width;
    part.mask.assign(static_cast<size_t>(whole.width) * whole.height, false);
    if (without.width != whole.width || without.height != whole.height) return part;
    // The HUD's bars hold no part of the field a tap could reach.
    for (int y = 140; y < 540; ++y) {
        for (int x = 120; x < 840; ++x) {
            bool shown = true;
            for (int dy = -kMargin; dy <= kMargin && shown; ++dy)
                for (int dx = -kMargin; dx <= kMargin && shown; ++dx)
                    shown = !SamePixel(whole, without, x + dx, y + dy);
            part.mask[static_cast<size_t>(y) * whole.width + x] = shown;
            part.count += shown ? 1 : 0;
        }
    }
    return part;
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
    const HarvestBatch& harvests = FieldBatchBook::Get().Harvests();
    return {harvests.fieldHarvests.size(), harvests.researchResults.size()};
}

std::string Outcome(const SceneMainField& field, const RanchOnTileObjectInstance& object, Collected before) {
    const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
    if (top != SceneMainField::kSceneName) return "screen " + top;
    if (field.GetChild(SceneMainField::kUnlockTilePanelName) != nullptr) return "land balloon";
    const auto* dragon = dynamic_cast<const DragonSprite*>(&object);
    if (dragon != nullptr && field.selectedDragonNo == dragon->dragonNo) return "dragon menu";
    for (const char* balloon :
         {"DragonBalloon", "ObjectBalloon", "SimpleObjectBalloon", "TournamentProgress"})
        if (object.HasChildElement(balloon)) return balloon;
    if (FieldBatchBook::Get().Harvests().fieldHarvests.size() > before.harvests) return "harvest";
    if (FieldBatchBook::Get().Harvests().researchResults.size() > before.research)
        return "research collected";
    if (field.selectedObjectId != object.id) return "nothing of it";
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
    for (const uint32_t id : field.objects.GetDrawOrder()) {
        RanchOnTileObjectInstance* object = field.objects.GetObjectById(id);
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
    field.CloseObjectMenu();
    field.CloseDragonMenu();
    field.RemoveChild(SceneMainField::kUnlockTilePanelName);
    field.selectedTileGroup = -1;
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
    for (const uint32_t id : field.objects.GetDrawOrder()) {
        RanchOnTileObjectInstance* object = field.objects.GetObjectById(id);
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
    EXPECT_EQ(field.selectedTileGroup, key);
    EXPECT_EQ(field.selectedObjectId, kNoObjectId);
    EXPECT_FALSE(game.SaveShot("TapWhatIsDrawnScenario.LockedLand").empty());
}
