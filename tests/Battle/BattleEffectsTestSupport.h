#pragma once
// The battle effects over the sample bundle's templates on a clock the test moves: a loaded host
// panel stands in for the battle screen, with its skip button where the screen has it.
#include <gtest/gtest.h>

#include <memory>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/ResourceFolders.h"
#include "Graphics/SpriteResourceManager.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UITemplateStore.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

class BattleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        UITemplateStore::Get().Clear();
        // The sprite sets' motions need their pictures, which need a GL context.
        REQUIRE_GL_CONTEXT(960, 640);
        LoadSpriteAnimations();
        SetTimeSource([this] { return now; });
        SeedGameRandom(7);
        host = std::make_unique<UIPanel>("host");
        host->SetSize(960, 640);
        auto skip = std::make_unique<UIPanel>("btn_skip");
        skip->SetPosition(800, 560);
        skip->SetSize(140, 60);
        host->AddChild(std::move(skip));
        host->Load();
    }

    void TearDown() override {
        host.reset();
        UITemplateStore::Get().Clear();
        GlTestContext::ResetGraphics();
        SetTimeSource({});
    }

    void AdvanceMs(int64_t ms) { now += ms; }

    int64_t now = 5000000;
    std::unique_ptr<UIPanel> host;
};
