#include "Scene/GameScene/Adventure/SceneAdventureMap.h"

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

namespace {
constexpr size_t kAdvMapMessageBytes = 127;
}  // namespace

SceneAdventureMap& SceneAdventureMap::Get() { return KeptScene<SceneAdventureMap>::Get(); }

void SceneAdventureMap::Register() { KeptScene<SceneAdventureMap>::Register(kName); }

SceneAdventureMap::SceneAdventureMap() : Scene(kName) { KeptScene<SceneAdventureMap>::Keep(this); }

SceneAdventureMap::~SceneAdventureMap() { KeptScene<SceneAdventureMap>::Forget(this); }

// Nothing opens the adventure yet (a scene opened anyway stays empty and says so in the log, in
// every build): its set-up (the map data's source, the layout) does not exist.
void SceneAdventureMap::OnInit() { GAME_ASSERT(false && "the adventure map has no set-up"); }

int32_t SceneAdventureMap::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    const std::string_view prefix = kMapButtonPrefix;
    if (name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.back() >= '0' && name.back() < '0' + kMapButtons) {
        SelectMap(name.back() - '0');
    } else if (name == "btn_back") {
        SceneManager::Get().ReplaceScene("MainField");
    }
    return 1;
}

bool SceneAdventureMap::SelectMap(int32_t position) {
    DataManager* data = GetDataManager();
    TownObject* own = GameStateManager::Get().GetMyTown();
    SceneAdventureMain& island = SceneAdventureMain::Get();
    const DragonData* dragon = island.adventureDragon;
    if (data == nullptr || own == nullptr || dragon == nullptr) return false;
    // A button without a map in the list (or a listed id without its record) has nothing to check or send.
    const std::optional<AdventureMapMasterRecord> record = data->GetAdventureMapByIndex(position);
    if (!record) return false;
    const AdventureMapMasterRecord& map = *record;
    const int32_t mapId = data->adventureMapIds[static_cast<size_t>(position)];
    std::string missing;
    if (dragon->level < map.minDragonLevel()) {
        missing = FormatTextLimited(kAdvMapMessageBytes, ::GetText("SceneAdventureMap.0000"));
    } else if (own->gold < map.goldCost()) {
        missing = FormatTextLimited(kAdvMapMessageBytes, ::GetText("SceneAdventureMap.0001"), map.goldCost());
    } else if (own->cash < map.cashCost()) {
        missing = FormatTextLimited(kAdvMapMessageBytes, ::GetText("SceneAdventureMap.0002"), map.cashCost());
    } else if (own->RegeneratedEnergy() < map.energyCost()) {
        missing =
            FormatTextLimited(kAdvMapMessageBytes, ::GetText("SceneAdventureMap.0003"), map.energyCost());
    } else if (own->hearts < map.heartCost()) {
        missing =
            FormatTextLimited(kAdvMapMessageBytes, ::GetText("SceneAdventureMap.0004"), map.heartCost());
    }
    if (!missing.empty()) {
        SceneManager::Get().ShowBox(OkNotice(missing));
        return false;
    }
    island.mapId = mapId;
    return RequestAdventureStart(dragon->number, mapId) == 1;
}
