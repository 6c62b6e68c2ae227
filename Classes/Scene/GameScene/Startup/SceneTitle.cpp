#include "Scene/GameScene/Startup/SceneTitle.h"

SceneTitle& SceneTitle::Get() {
    static SceneTitle instance;
    return instance;
}
