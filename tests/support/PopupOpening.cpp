#include "support/PopupOpening.h"

#include <gtest/gtest.h>

#include <string>

#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/ScenarioDriver.h"
#include "support/TextLayoutCheck.h"

bool FrameHeldItsButtonsWhileOpening(ScenarioDriver& game, const char* frameName, const std::string& shot) {
    int openingFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const Scene* popup = SceneManager::Get().GetTopScene();
        const UIElement* held = popup ? SceneManager::FindChildByName(popup, frameName, true) : nullptr;
        if (held == nullptr) {
            ADD_FAILURE() << "no " << frameName;
            return false;
        }
        if (!held->HasAnimations()) break;
        if (held->GetDrawScale() != 1.0f && ++openingFrames == 1 && !shot.empty()) {
            EXPECT_FALSE(game.SaveShot(shot).empty());
        }
        int buttons = 0;
        for (const std::string& fault : ButtonsOutsideFrame(*popup, *held, buttons))
            ADD_FAILURE() << "opening frame " << frame << ": " << fault;
        EXPECT_GT(buttons, 0);
        if (!game.StepFrames(1)) return false;
    }
    return openingFrames > 0;
}
