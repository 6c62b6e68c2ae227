#include "Scene/GameScene/FeatureRegistrations.h"

#include <utility>

#include "Network/NetworkServices.h"
#include "Scene/GameScene/Adventure/AdventureRegistration.h"
#include "Scene/GameScene/Battle/BattleRegistration.h"
#include "Scene/GameScene/Breeding/BreedingRegistration.h"
#include "Scene/GameScene/Dragons/DragonsRegistration.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldRegistration.h"
#include "Scene/GameScene/Friends/FriendsRegistration.h"
#include "Scene/GameScene/Gifts/GiftsRegistration.h"
#include "Scene/GameScene/Inventory/InventoryRegistration.h"
#include "Scene/GameScene/Museum/MuseumRegistration.h"
#include "Scene/GameScene/Option/OptionRegistration.h"
#include "Scene/GameScene/Platform/PlatformRegistration.h"
#include "Scene/GameScene/Quest/QuestRegistration.h"
#include "Scene/GameScene/Shop/ShopRegistration.h"
#include "Scene/GameScene/Startup/StartupRegistration.h"
#include "Scene/GameScene/Tournament/TournamentRegistration.h"
#include "State/AccountReset.h"

namespace {

// The field's views are found on whichever field the scene manager holds, so one set serves every
// start-up.
const AllFieldViews& Links() {
    static const AllFieldViews links = FieldFeatureLinks::Links();
    return links;
}

// A folder's registration handed the views of the field it names, out of the whole set.
template <class Views, void (*Register)(FeatureParts, const Views&)>
void WithViews(FeatureParts parts) {
    Register(parts, Links());
}

constexpr FeatureRegistration kFeatureFolders[] = {
    {"Platform", RegisterPlatformFeature},
    {"Startup", WithViews<StartupFeatureViews, RegisterStartupFeature>},
    {"Field", RegisterFieldFeature},
    {"Shop", WithViews<ShopFeatureViews, RegisterShopFeature>},
    {"Quest", WithViews<QuestFeatureViews, RegisterQuestFeature>},
    {"Gifts", WithViews<GiftsFeatureViews, RegisterGiftsFeature>},
    {"Friends", WithViews<FriendsFeatureViews, RegisterFriendsFeature>},
    {"Inventory", WithViews<InventoryFeatureViews, RegisterInventoryFeature>},
    {"Dragons", WithViews<DragonsFeatureViews, RegisterDragonsFeature>},
    {"Battle", WithViews<BattleFeatureViews, RegisterBattleFeature>},
    {"Museum", WithViews<MuseumFeatureViews, RegisterMuseumFeature>},
    {"Tournament", WithViews<TournamentFeatureViews, RegisterTournamentFeature>},
    {"Adventure", RegisterAdventureFeature},
    {"Breeding", WithViews<BreedingFeatureViews, RegisterBreedingFeature>},
    {"Option", WithViews<OptionFeatureViews, RegisterOptionFeature>},
};
}  // namespace

std::span<const FeatureRegistration> FeatureRegistrationList() { return kFeatureFolders; }

void RegisterFeatures(FeatureParts parts) {
    // A second start-up in the process (tests) keeps the account hooks of the first.
    static bool hooksRegistered = false;
    if (parts.accountHooks) parts.accountHooks = !std::exchange(hooksRegistered, true);
    for (const FeatureRegistration& feature : FeatureRegistrationList()) feature.registerFeature(parts);
    // A question the old account was asked would send a request of a session that has ended.
    if (parts.accountHooks) AddAccountStateForgetter(Net::DropQuestions);
}
