/*
 * Fills a set of callbacks through which the data store reaches texts, sprite descriptions, touch
 * areas and the town view, then moves the set into the store; each callback fetches its target
 * when called, not while wiring.
 */
#include "Game/DataManagerServicesWiring.h"

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "State/OwnTownDataView.h"

void WireDataManagerServices(DataManager& store) {
    DataManagerServices services;
    services.getText = [](std::string_view key) { return GetText(key); };
    services.loadSpriteXml = [](const std::string& fileName, const std::string& key) {
        SpriteResourceManager::Get().LoadSpriteXml(fileName, key);
    };
    services.setTouchArea = [](const std::string& key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return SpriteResourceManager::Get().SetTouchArea(key, x1, y1, x2, y2);
    };
    services.myTown = [] { return OwnTownDataView::Current(); };
    store.SetServices(std::move(services));
}
