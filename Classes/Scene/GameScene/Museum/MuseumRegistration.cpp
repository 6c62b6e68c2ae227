#include "Scene/GameScene/Museum/MuseumRegistration.h"

#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Museum/MuseumAccountHooks.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"

namespace {

// The town field names the laboratory the transfer screen and the museum's offer are for, resumes a
// transfer and tells the parts-grade popup what the player state reported.
void RegisterMuseumHandoffs() {
    FeatureScreenHandoffs::Museum& museum = FeatureScreenHandoffs::Get().museum;
    museum.setTransferLab = [](int32_t labObjectNo) { ScenePartsTransfer::Get().labObjectNo = labObjectNo; };
    museum.resumeTransfer = [] { ScenePartsTransfer::Get().freshOpen = false; };
    museum.setMuseumLab = [](int32_t labObjectNo) { SceneMuseumInfo::Get().labObjectNo = labObjectNo; };
    museum.museumLab = [] { return SceneMuseumInfo::Get().labObjectNo; };
    museum.setPartsGradeInfo = [](int32_t grade, bool complete) {
        SceneDragonPartsGradeInfoPopup::Get().SetGradeInfo(grade, complete);
    };
}

}  // namespace

void RegisterMuseumFeature(FeatureParts parts, const MuseumFeatureViews& field) {
    if (parts.accountHooks) RegisterMuseumAccountHooks();
    RegisterMuseumHandoffs();
    if (!parts.screens) return;
    SceneMuseum::Register(field);
    SceneMuseumInfo::Register(field);
    SceneCollection::Register(field);
    ScenePartsTransfer::Register(field);
    RegisterMuseumReplyHandlers();
    RegisterTransferReplyHandlers(field);
}
