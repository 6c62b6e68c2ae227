#pragma once
// The town field's dragon menu buttons (feed, master dragon, missions, research, mating request),
// the research and enemy list slots, and the building menu buttons (upgrade, harvest, cash unlocks,
// the transfer lab). Resources are checked here; the server decides when the request arrives.
#include <cstdint>
#include <optional>
#include <string>

#include "Scene/GameScene/Field/FieldWorldParts.h"

class DragonData;
class EnemyListPanel;
class FieldBalloons;
class FieldBatchBook;
class FieldDragonSprites;
class FieldEffects;
class FieldHud;
class FieldMenuRequests;
class FieldSceneCalls;
class FieldSelection;
class FieldTapDispatch;
class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;
class ResearchListPanel;
class TownEditMode;
class UIElement;

class FieldDragonButtons {
public:
    // What the buttons act on: the scene (effects, readouts, the selected object and its menu, the
    // walkers' remarks), the selection (read as a click arrives), the HUD, the objects standing on
    // the field and the sprites standing for the dragons, the heart batch, the growth effect, the
    // side lists, the menus' requests, the taps on objects, the field's balloons and the town edit
    // (which closes the selected object's menu).
    struct Targets {
        FieldWorldParts world;
        FieldBatchBook& batches;
        FieldEffects& effects;
        EnemyListPanel& enemyList;
        ResearchListPanel& researchList;
        FieldMenuRequests& menuRequests;
        FieldTapDispatch& taps;
        FieldBalloons& balloons;
        TownEditMode& townEdit;
    };
    explicit FieldDragonButtons(const Targets& targets)
        : scene_(targets.world.scene),
          selection_(targets.world.selection),
          hud_(targets.world.hud),
          objects_(targets.world.objects),
          dragonSprites_(targets.world.dragonSprites),
          batches_(targets.batches),
          effects_(targets.effects),
          enemyList_(targets.enemyList),
          researchList_(targets.researchList),
          menuRequests_(targets.menuRequests),
          taps_(targets.taps),
          balloons_(targets.balloons),
          townEdit_(targets.townEdit) {}

    void OnFeedClick(const std::string& name, int32_t number);
    void OnSetMasterClick(const std::string& name, int32_t number);
    void OnMissionPanelClick(const std::string& name, int32_t number);
    void OnEnemySlotClick(const std::string& name, int32_t position);
    void OnResearchPanelClick(const std::string& name, int32_t number);
    void OnResearchSlotClick(const std::string& name, int32_t researchId);
    void OnDisabledResearchClick(const std::string& name, int32_t number);
    // The research list's close button: the list goes as a tap beside it takes it, with the menu.
    void OnResearchListCloseClick(const std::string& name, int32_t number);
    void OnResearchFinishClick(const std::string& name, int32_t number);
    void OnResearchUnlockClick(const std::string& name, int32_t number);
    void OnMateRequestClick(const std::string& name, int32_t number);
    void OnUpgradeClick(const std::string& name, int32_t number);
    void OnObjectHarvestClick(const std::string& name, int32_t number);
    void OnHarvestUnlockClick(const std::string& name, int32_t number);
    void OnTransferUnlockClick(const std::string& name, int32_t number);
    void OnOpenTransferClick(const std::string& name, int32_t number);
    // The player scrolled the enemy list: its offset is kept for the selected dragon.
    void NoteEnemyListScroll();

private:
    struct CashUnlockKeys {
        const char* message;
        const char* confirm;
    };
    // The cash question of ending a wait: the shop when the cash is short, else the command.
    static void AskForCashUnlock(std::optional<int32_t> price, CashUnlockKeys shortKeys,
                                 CashUnlockKeys confirmKeys, const std::string& command);
    // After a feed: the dragon's XP gauge and level, and the feed button's next cost.
    static void RefreshFeedReadouts(const DragonData& dragon, RanchOnTileObjectInstance* sprite,
                                    UIElement* feedButton);
    // The dragon menu gives way to a side list and the camera moves in on the selected dragon.
    void FocusSelectedDragon();

    FieldSceneCalls& scene_;
    FieldSelection& selection_;
    FieldHud& hud_;
    RanchOnTileObjectManager& objects_;
    const FieldDragonSprites& dragonSprites_;
    FieldBatchBook& batches_;
    FieldEffects& effects_;
    EnemyListPanel& enemyList_;
    ResearchListPanel& researchList_;
    FieldMenuRequests& menuRequests_;
    FieldTapDispatch& taps_;
    FieldBalloons& balloons_;
    TownEditMode& townEdit_;
};
