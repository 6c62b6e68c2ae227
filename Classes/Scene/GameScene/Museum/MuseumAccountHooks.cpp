/*
 * Subscribes the parts transfer to the own town's dragon notices; the notice text is ignored,
 * since only the arrival or departure itself matters.
 */
#include "Scene/GameScene/Museum/MuseumAccountHooks.h"

#include <string>

#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/AccountNotices.h"

void RegisterMuseumAccountHooks() {
    ObserveAccountNotice(AccountNotice::TownDragonAdded,
                         [](const std::string&) { ScenePartsTransfer::Get().OnTownDragonAdded(); });
    ObserveAccountNotice(AccountNotice::TownDragonRemoved,
                         [](const std::string&) { ScenePartsTransfer::Get().OnTownDragonRemoved(); });
}
