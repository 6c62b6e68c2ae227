// The scenario driver running the whole game: start-up to the title and a saved frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "Graphics/RgbaImage.h"
#include "UI/SceneManager.h"
#include "support/ScenarioDriver.h"

namespace {

TEST(ScenarioRun, StartsTheGameReachesTheTitleAndSavesTheFrame) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsOnStack("Title"); }));
    ASSERT_TRUE(game.StepFrames(5));
    const std::string shot = game.SaveShot();
    ASSERT_FALSE(shot.empty());
    FileDataPtr file = LoadFileAtPath(shot);
    ASSERT_NE(file, nullptr);
    const RgbaImage frame = DecodeImage(file->view(), "shot.png");
    ASSERT_EQ(frame.width, 960);
    ASSERT_EQ(frame.height, 640);
    // The title picture, not an empty frame: its top left and its centre differ.
    const uint8_t* corner = frame.Row(5) + 5 * 4;
    const uint8_t* centre = frame.Row(320) + 480 * 4;
    EXPECT_NE(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(centre, centre + 3));
}

}  // namespace
