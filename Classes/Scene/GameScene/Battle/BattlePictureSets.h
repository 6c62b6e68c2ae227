#pragma once
// The picture sets the battle screens' templates name (the battle's own pictures, the tick mark):
// a set is read whole on the first look-up of one of its pictures, and a widget that only names a
// picture of a set never read draws nothing.
#include "Graphics/TextureManager.h"

inline void LoadBattlePictureSets() {
    for (const char* picture : {"2_battle\\fight_0.png", "2_quest\\tick.png"})
        TextureManager::GetSpriteTexture(picture);
}
