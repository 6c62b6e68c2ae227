#pragma once
// The dragon chooser for shop items ("ShopDragonSelect"): one dragon of the own town at a time,
// paged left and right, for a shop row or a held usable item that acts on a dragon. It buys the row
// (shop/buynuse), uses the item (inven/use) or, for a new name, hands the dragon to "DragonNewName".
// For items that keep a dragon a hatchling it previews the hatchling form with a shine.
// The opener writes its own scene name and the shop row or item before opening it; the naming
// screen reads the opener name to choose its request.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

struct ShopMasterRecord;
class DragonData;

class SceneShopDragonSelect : public Scene {
public:
    static constexpr const char* kName = "ShopDragonSelect";
    static constexpr const char* kNoDragonCommand = "NoDragonAvailable";

    static SceneShopDragonSelect& Get();
    static void Register();

    SceneShopDragonSelect();
    ~SceneShopDragonSelect() override;

    // What an opener writes: its scene name and the shop row or usable item (the other -1).
    void SetOpener(const std::string& opener, int32_t shop, int32_t usableItem);

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // The dragons the item may act on, in ascending dragon number; the one on show.
    const std::vector<int32_t>& Candidates() const { return candidates_; }
    int32_t Index() const { return index_; }
    bool ShowsCurrentForm() const { return showCurrentForm_; }
    bool PreviewRunning() const { return previewRunning_; }

    std::string openerName;  // "ShopCatalog", "Inventory", …
    int32_t shopId = -1;     // the row bought from the shop; -1 for an item held
    int32_t usableItemId = -1;

private:
    bool FromShop() const { return openerName == "ShopCatalog"; }
    // The shop row on sale; null from the inventory or for a row the table lacks.
    const ShopMasterRecord* ShopRow() const;
    std::string ItemEffect() const;
    bool ShopRowTagged(const char* tag) const;
    // The purchase or use keeps the chosen dragon a hatchling.
    bool KeepsHatchlings() const;
    // The dragon on show; null with no candidate or when the town no longer has it.
    DragonData* ShownDragon() const;

    void BuildUI();
    void BuildCandidates();
    void ShowDragonPage();
    void Page(int32_t step);
    void Confirm();
    void TogglePreview();
    void PlayShine(const char* motion);

    std::string shineMotion_;  // the motion the shine plays; empty when it is still
    std::vector<int32_t> candidates_;
    int32_t index_ = 0;
    int32_t spriteBaseX_ = 0;
    int32_t spriteBaseY_ = 0;
    bool showCurrentForm_ = true;
    bool previewRunning_ = false;
};
