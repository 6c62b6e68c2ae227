#include "BenchBundle.h"

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/RCGraphicsHelper.h"
#include "UI/AnimationLibrary.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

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
