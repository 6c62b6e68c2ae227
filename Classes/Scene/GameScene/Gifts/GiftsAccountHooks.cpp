#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"

#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/AccountReset.h"

void RegisterGiftsAccountHooks() {
    AddAccountStateForgetter([] { SceneGiftbox::Get().ResetGiftLists(); });
}
