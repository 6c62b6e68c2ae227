// The town stays drawn and animating whatever the player does to the device's clock: every
// animation measures its time on the clock that only moves forward, so a clock set back an hour or
// a day leaves no building or dragon waiting for the clock to pass its old reading, and a clock set
// forward runs no animation past its frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "App/Clock.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/SpritedObject.h"
#include "UI/Sprite.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

// Buildings and a dragon of the sample town that stand in view at the start, each an animated
// picture.
struct Animated {
    const char* what;
    int32_t record;  // the field object's record number, or -1 for a dragon
    int32_t dragon;  // the dragon's number, or -1
};
constexpr Animated kAnimated[] = {{"gold mine", 5, -1}, {"hatchery", 1, -1}, {"idle dragon", -1, 13}};

SpritedObject* FindAnimated(SceneMainField& field, const Animated& shown) {
    for (const uint32_t id : field.Objects().GetDrawOrder()) {
        auto* object = dynamic_cast<SpritedObject*>(field.Objects().GetObjectById(id));
        if (object == nullptr) continue;
        const auto* dragon = dynamic_cast<const DragonSprite*>(object);
        if (shown.dragon != -1
                ? dragon != nullptr && dragon->dragonNo == shown.dragon
                : dragon == nullptr && object->record != nullptr && object->record->number == shown.record)
            return object;
    }
    return nullptr;
}

// How many pixels of the field's view change when the object's pictures are not drawn.
int PixelsDrawn(ScenarioDriver& game, RanchOnTileObjectInstance& object) {
    const RgbaImage whole = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(false);
    const RgbaImage without = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(true);
    if (whole.width != without.width || whole.height != without.height) return 0;
    int count = 0;
    for (int y = 0; y < whole.height; ++y) {
        const uint8_t* p = whole.Row(y);
        const uint8_t* q = without.Row(y);
        for (int x = 0; x < whole.width * 4; x += 4)
            count +=
                std::abs(p[x] - q[x]) + std::abs(p[x + 1] - q[x + 1]) + std::abs(p[x + 2] - q[x + 2]) >= 12;
    }
    return count;
}

}  // namespace

TEST(DeviceClockScenario, TheTownStaysDrawnAndAnimatingWhenTheDeviceClockMoves) {
    constexpr int64_t kHourMs = int64_t{3600} * 1000;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    SceneMainField& field = *GetSceneMainField();
    for (const Animated& shown : kAnimated) {
        SpritedObject* object = FindAnimated(field, shown);
        ASSERT_NE(object, nullptr) << shown.what;
        ASSERT_NE(object->GetSprite(), nullptr) << shown.what;
        ASSERT_GT(PixelsDrawn(game, *object), 100) << shown.what << " shows before the clock moves";
    }
    const struct {
        const char* label;
        int64_t stepMs;
        const char* shot;
    } steps[] = {{"an hour back", -kHourMs, "HourBack"},
                 {"a day back", -24 * kHourMs, "DayBack"},
                 {"a day forward", 24 * kHourMs, "DayForward"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        MoveDeviceClock(step.stepMs);
        ASSERT_TRUE(game.StepFrames(2));
        // Over two seconds every picture passes through several frames of its motion, and none
        // outside it.
        std::set<int> frames[std::size(kAnimated)];
        int outside[std::size(kAnimated)] = {};
        for (int i = 0; i < 120; ++i) {
            ASSERT_TRUE(game.StepFrames(1));
            for (size_t k = 0; k < std::size(kAnimated); ++k) {
                const SpritedObject* object = FindAnimated(field, kAnimated[k]);
                ASSERT_NE(object, nullptr) << kAnimated[k].what;
                const Sprite& sprite = *object->GetSprite();
                const int frame = static_cast<int>(sprite.GetFrame());
                frames[k].insert(frame);
                outside[k] += frame < 0 || frame >= sprite.GetCurrentMotion().frameCount ? 1 : 0;
            }
        }
        for (size_t k = 0; k < std::size(kAnimated); ++k) {
            SCOPED_TRACE(kAnimated[k].what);
            SpritedObject* object = FindAnimated(field, kAnimated[k]);
            ASSERT_NE(object, nullptr);
            EXPECT_GE(frames[k].size(), 3u) << "it animates";
            EXPECT_EQ(outside[k], 0) << "frames outside its motion, the lowest " << *frames[k].begin();
            EXPECT_GT(PixelsDrawn(game, *object), 100) << "it shows on the field";
        }
        EXPECT_FALSE(game.SaveShot(std::string("DeviceClockScenario.") + step.shot).empty());
    }
}
