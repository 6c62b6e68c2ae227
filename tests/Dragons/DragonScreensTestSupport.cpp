/*
 * Builds the state a dragon screen test starts from: the sample screens, the dragon scenes
 * registered before the scene manager's Init, and an own town with fixed counts and rubies. The
 * helpers then put dragons into a town, open a scene for real, and read back what a panel or the
 * popup shows. The two screen pointers are looked up last, and a missing one ends the setup.
 */
#include "Dragons/DragonScreensTestSupport.h"

#include <memory>

#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

void DragonScreensTest::SetUp() {
    StateTest::SetUp();
    ASSERT_TRUE(LoadSampleScreens({"MainField", "MatingRequest", "ShopCatalog", "DragonGrow"}));
    RegisterDragonScenes(TestAllFieldViews());
    SceneManager::Get().Init();
    town = &AddOwnTown();
    town->nickname = "Ava";
    town->maxDragon = 3;
    town->dragonInventoryCount = 5;
    town->cash = 100;
    list = SceneDragonList::Find();
    info = SceneDragonInfo::Find();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(info, nullptr);
}

DragonData& DragonScreensTest::AddDragon(TownObject& owner, int32_t number, bool stored) {
    auto dragon = std::make_unique<DragonData>();
    dragon->number = number;
    dragon->name = "D" + std::to_string(number);
    dragon->level = number;
    dragon->ballId = 7001;
    // The reference is taken before the pointer moves into the map. The record keeps its heap
    // address, so the reference holds until the owner drops it, or a second dragon with the same
    // number replaces it.
    DragonData& made = *dragon;
    (stored ? owner.inventoryDragons : owner.dragons)[number] = std::move(dragon);
    return made;
}

void DragonScreensTest::Open(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsOnStack(scene));
}

std::vector<std::pair<std::string, int32_t>> DragonScreensTest::Units(const UIScrollablePanel* panel) {
    std::vector<std::pair<std::string, int32_t>> units;
    std::vector<UIElement*> children;
    // A panel that was not built gives an empty list, so the caller's comparison fails instead of
    // the test crashing.
    if (panel == nullptr) return units;
    panel->GetChildren(children);
    for (const UIElement* child : children) units.emplace_back(child->GetName(), child->GetPosition().x);
    return units;
}

UIElement* DragonScreensTest::Child(const UIElement* parent, const char* name) {
    return parent ? SceneManager::FindChildByName(parent, name, true) : nullptr;
}

const PopupRequest* DragonScreensTest::Popup() const {
    return SceneManager::Get().GetScenePopup()->Current();
}
