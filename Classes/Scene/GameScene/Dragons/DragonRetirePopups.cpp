/*
 * Fills and answers the two retire confirmations, which differ in where the dragon is looked up
 * and which sale is requested. When a popup is built, its argument is turned into a dragon and the
 * question is filled from it. A click on OK reads the argument again, so the sale goes by the
 * popup's text and not by anything kept here. The stored sale also shares saleDragonNo with the
 * dragon list, which holds a further sale back while one is out.
 */
#include "Scene/GameScene/Dragons/DragonRetirePopups.h"

#include <cstdint>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {
constexpr const char* kRetireLayout = "DragonRetire";
// The question's buffer held 300 bytes with its terminator.
constexpr size_t kRetireQuestionLimit = 299;

// The popup's argument as a number; -1 when it is none.
int32_t ArgumentNumber(const SceneCustomPopup& popup) {
    int32_t value = -1;
    return ParseDecimal(popup.argument, value) ? value : -1;
}

// Takes two steps: the argument is a field object's number, and that object names the dragon it
// holds. Null when the town, the object or the dragon is not there.
const DragonData* FieldDragon(const SceneCustomPopup& popup) {
    const TownObject* own = dragon_screens::MyTown();
    const FieldObjectData* holder = own ? own->GetFieldObjectData(ArgumentNumber(popup)) : nullptr;
    return holder ? own->GetDragonData(holder->dragonNo) : nullptr;
}

// Here the argument is already the dragon's number, looked up among the stored dragons and not on
// the field.
const DragonData* StoredDragon(const SceneCustomPopup& popup) {
    const TownObject* own = dragon_screens::MyTown();
    return own ? own->GetInventoryDragonData(ArgumentNumber(popup)) : nullptr;
}

// The question names the dragon and shows it; with no dragon the layout stays as it was built.
void FillQuestion(SceneCustomPopup& popup, const DragonData* dragon) {
    if (dragon == nullptr) return;
    popup.SetWidgetText(
        "msg", FormatTextLimited(kRetireQuestionLimit, ::GetText("DragonRetirePopups.0000"), dragon->name));
    dragon_screens::ShowDragonSprite(SceneManager::FindChildByName(&popup, "unit_dragon", true), *dragon,
                                     dragon->costume, dragon->IsHatchling(), "stand_00");
}

bool IsRetireOk(const std::string& name, int32_t event) {
    return event == kEventClick && name == "OKButton_Popup";
}

bool SellFieldDragon(SceneCustomPopup& popup, const std::string& name, int32_t event) {
    if (!IsRetireOk(name, event)) return false;
    const int32_t objectNo = ArgumentNumber(popup);
    // The object or its dragon may be gone by the time OK is pressed; the popup then closes and
    // nothing is asked of the server.
    if (objectNo < 1 || FieldDragon(popup) == nullptr) {
        popup.Close();
        return true;
    }
    // A result of 0 leaves the popup open without the Loading screen, so OK can be pressed again.
    if (RequestShopSell(objectNo) != 0) {
        popup.Close();
        SceneManager::Get().OpenScene("Loading");
    }
    return true;
}

bool SellStoredDragon(SceneCustomPopup& popup, const std::string& name, int32_t event) {
    if (!IsRetireOk(name, event)) return false;
    const int32_t dragonNo = ArgumentNumber(popup);
    SceneDragonList* list = SceneDragonList::Find();
    // One sale at a time: a second OK while the first is out would name the dragon twice.
    if (dragonNo < 0 || (list != nullptr && list->saleDragonNo != -1)) return true;
    if (RequestDragonSellDragonInven(dragonNo) != 0) {
        // Marked only once the request is accepted: after a refusal the number stays -1 and the
        // next OK may try again.
        if (list != nullptr) list->saleDragonNo = dragonNo;
        SceneManager::Get().OpenScene("Loading");
    }
    return true;
}
}  // namespace

void RegisterDragonRetirePopups() {
    SceneCustomPopup::RegisterKind("DragonRetire",
                                   {[](SceneCustomPopup& popup) { FillQuestion(popup, FieldDragon(popup)); },
                                    SellFieldDragon, kRetireLayout});
    SceneCustomPopup::RegisterKind("DragonRetireFromDragonInven",
                                   {[](SceneCustomPopup& popup) { FillQuestion(popup, StoredDragon(popup)); },
                                    SellStoredDragon, kRetireLayout});
}
