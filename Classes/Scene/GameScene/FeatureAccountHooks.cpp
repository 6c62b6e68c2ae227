#include "Scene/GameScene/FeatureAccountHooks.h"

#include "Scene/GameScene/Field/FieldAccountHooks.h"
#include "Scene/GameScene/Friends/FriendsAccountHooks.h"
#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"

void RegisterFeatureAccountHooks() {
    // A second start-up in the process (tests) keeps the hooks of the first.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterFieldAccountHooks();
    RegisterGiftsAccountHooks();
    RegisterFriendsAccountHooks();
}
