#pragma once
// The dragon screens over the sample bundle: the real scenes registered with the scene manager
// beside plain stand-ins for the screens they open, and an own town to show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/SampleScreensTestSupport.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UITemplateStore.h"

class DragonScreensTest : public SampleScreensTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(LoadSampleScreens({"MainField", "MatingRequest", "ShopCatalog", "DragonGrow"}));
        RegisterDragonScenes();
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

    DragonData& AddDragon(TownObject& owner, int32_t number, bool stored = false) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = "D" + std::to_string(number);
        dragon->level = number;
        dragon->ballId = 7001;
        DragonData& made = *dragon;
        (stored ? owner.inventoryDragons : owner.dragons)[number] = std::move(dragon);
        return made;
    }

    void Open(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsOnStack(scene));
    }

    // The units of a list panel in the order they were laid out, with their left edges.
    static std::vector<std::pair<std::string, int32_t>> Units(const UIScrollablePanel* panel) {
        std::vector<std::pair<std::string, int32_t>> units;
        std::vector<UIElement*> children;
        if (panel == nullptr) return units;
        panel->GetChildren(children);
        for (const UIElement* child : children) units.emplace_back(child->GetName(), child->GetPosition().x);
        return units;
    }

    static UIElement* Child(const UIElement* parent, const char* name) {
        return parent ? SceneManager::FindChildByName(parent, name, true) : nullptr;
    }

    const PopupRequest* Popup() const { return SceneManager::Get().GetScenePopup()->Current(); }

    TownObject* town = nullptr;
    SceneDragonList* list = nullptr;
    SceneDragonInfo* info = nullptr;
};
