/*
 * Builds the layer from its template and answers 1 to each touch without consulting its widgets.
 */
#include "UI/SceneBackScreen.h"

#include "UI/SceneManager.h"

SceneBackScreen::SceneBackScreen() : Scene(kName) {}

void SceneBackScreen::OnInit() { SceneManager::Get().BuildUITemplate(kName, this); }

int32_t SceneBackScreen::OnTouch(int32_t /*touchId*/, UIPoint /*point*/, int32_t /*phase*/,
                                 int32_t /*travel*/) {
    return 1;
}
