// The scenario driver running the whole game: start-up to the title, a tap, a saved frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TextureManager.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "support/ProbeScene.h"
#include "support/ScenarioDriver.h"

namespace {

// Stands in for the title screen until the game registers its own "Title" (a registration made by
// the start-up replaces this one): the title picture and a touch area over it.
void BuildTitleStandIn(ProbeScene& scene) {
    auto picture = std::make_unique<UIPanelImage>("bg_title");
    picture->SetTexture(TextureManager::GetTexture("bg_title.png"), false, false, true);
    picture->SetTouchable(false);
    scene.AddChild(std::move(picture));
    auto start = std::make_unique<UIPanel>("TouchToStart");
    start->SetPosition(0, 400);
    start->SetSize(960, 240);
    scene.AddChild(std::move(start));
}

// The first shown widget of the scene that takes touches, depth first.
UIElement* FirstTappable(const UIElement* panel) {
    std::vector<UIElement*> children;
    panel->GetChildren(children);
    for (UIElement* child : children) {
        if (!child->IsRender()) continue;
        if (child->IsTouchable() && child->GetSize().width > 0 && child->GetSize().height > 0) return child;
        if (UIElement* inner = FirstTappable(child)) return inner;
    }
    return nullptr;
}

TEST(ScenarioRun, StartsTheGameReachesTheTitleTapsItAndSavesTheFrame) {
    const bool standIn = !SceneManager::IsSceneRegistered("Title");
    if (standIn) ProbeScene::Register("Title", BuildTitleStandIn);
    {
        ScenarioDriver game;
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitForScene("Title"));
        ASSERT_TRUE(game.StepFrames(2));
        if (const UIElement* tappable = FirstTappable(SceneManager::Get().GetTopScene())) {
            const std::string name = tappable->GetName();
            ASSERT_TRUE(game.Tap(name));
            if (standIn) {
                EXPECT_EQ(SceneManager::Get().GetScene<ProbeScene>("Title")->messages,
                          (std::vector<std::string>{name + ":0", name + ":2"}));
            }
        }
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
    SceneManager::ClearRegisteredScenes();
}

}  // namespace
