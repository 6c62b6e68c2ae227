/*
 * Prepares the shared state a screen benchmark needs: the game's data and graphics, a predictable
 * town, and a freshly started scene manager. StartBenchBundle has to run first, since the scenes
 * rely on the data and templates it loads.
 */
#include "BenchBundle.h"

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/RCGraphicsHelper.h"
#include "State/GameStateManager.h"
#include "State/PlayerStateStartup.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

// The bundle folder is set before anything is loaded from it. The store is handed on by address,
// so it must outlive the benchmarks that use it.
void StartBenchBundle(DataManager& store, int width, int height) {
    InitGraphics(width, height);
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    AppConfig::Get().LoadFromBundle();
    WireDataManagerServices(store);
    SetDataManager(&store);
    store.Init();
    LocalizedTextTable::Get().Reload();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    PreloadStartupImages();
}

std::unique_ptr<TownObject> BenchTownOfDragons(int32_t account, int32_t count) {
    auto town = std::make_unique<TownObject>();
    town->accountNo = account;
    town->maxDragon = count;
    // Values follow from the number alone, so runs are comparable. Dragon 7 gets level 8, race 1,
    // the hatchling stage and costume parts 2 and 2; levels run to 30 at dragon 29 and restart at
    // 1.
    for (int32_t n = 1; n <= count; ++n) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = n;
        dragon->name = "Dragon" + std::to_string(n);
        dragon->level = n % 30 + 1;
        dragon->race = n % 2;
        dragon->hatchlingByLevel = n % 7 == 0;
        dragon->costume[0] = n % 3 + 1;
        dragon->costume[1] = n % 2 + 1;
        town->dragons[n] = std::move(dragon);
    }
    return town;
}

void OpenBenchScene(std::unique_ptr<TownObject> town, const std::function<void()>& registerScenes,
                    const char* scene) {
    StartPlayerState();  // the rank stars' grade source, as the game starts it
    GameStateManager& state = GameStateManager::Get();
    // Read before the town is moved away below.
    const int32_t account = town->accountNo;
    state.ownAccountNo = account;
    state.visiting = false;
    state.towns[account] = std::move(town);
    SceneManager::Get().Shutdown();
    SceneManager::RegisterScene("MainField", [] { return std::make_unique<Scene>("MainField"); });
    registerScenes();
    SceneManager::Get().Init();
    SceneManager::Get().ReplaceScene(scene);
    // Carries out the scene change now, because callers look the scene up as soon as this returns.
    SceneManager::Get().ProcessCommands();
}
