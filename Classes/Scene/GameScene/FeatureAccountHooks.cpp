#include "Scene/GameScene/FeatureAccountHooks.h"

#include "Network/NetworkServices.h"
#include "Platform/PlatformLoginParts.h"
#include "Scene/GameScene/Field/FieldAccountHooks.h"
#include "Scene/GameScene/Friends/FriendsAccountHooks.h"
#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"
#include "Scene/GameScene/Museum/MuseumAccountHooks.h"
#include "Scene/GameScene/Platform/PlatformScenes.h"
#include "Scene/GameScene/Quest/QuestAccountHooks.h"
#include "Scene/GameScene/Shop/ShopAccountHooks.h"
#include "Scene/GameScene/Startup/TitleAccountHooks.h"
#include "State/AccountReset.h"

void RegisterFeatureAccountHooks() {
    // A second start-up in the process (tests) keeps the hooks of the first.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterPlatformLoginParts();
    RegisterPlatformSceneRoles();
    RegisterTitleAccountHooks();
    RegisterFieldAccountHooks();
    RegisterShopAccountHooks();
    RegisterQuestAccountHooks();
    RegisterGiftsAccountHooks();
    RegisterFriendsAccountHooks();
    RegisterMuseumAccountHooks();
    // A question the old account was asked would send a request of a session that has ended.
    AddAccountStateForgetter(Net::DropQuestions);
}
