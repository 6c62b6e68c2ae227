#pragma once
// What the title screen reads again once the patch step has finished, in the order the game needs:
// master tables, sprite descriptions, exported animations, texts, UI templates, animations, the
// bitmap fonts and the game constants. Tools that must see the game's resources as the game sees
// them (the drawing benchmark) load them through this one call too.
void ReloadPatchedResources();
