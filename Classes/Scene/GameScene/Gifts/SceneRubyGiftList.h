#pragma once
// The ruby gift list ("RubyGiftList"), opened from a friend's town: one unit per ruby pack of the
// billing table (its gift name, rubies and price), in shop id order. A pack's buy button hands its
// shop id to "RubyGiftMessage", where the player writes the message that goes with the gift.
#include <cstdint>
#include <string>

#include "UI/Scene.h"
#include "UI/UIGeometry.h"

struct BillingItemMasterRecord;
class UIScrollablePanel;

class SceneRubyGiftList : public Scene {
public:
    static constexpr const char* kName = "RubyGiftList";
    static constexpr const char* kSlotPrefix = "Slot_RubyGiftList_";
    static constexpr const char* kBuyPrefix = "BuyButton_RubyGiftList";
    static constexpr const char* kFrame = "Background_RubyGiftList";
    static constexpr const char* kCloseButton = "CloseButton_RubyGiftList";
    // A pack's icon is drawn at this share of its picture's size.
    static constexpr float kIconScale = 0.7f;
    // The icon is placed in the unit by the frame's size alone, moved by this much: the unit's frame
    // sits this far from the unit's corner, so the icon lands on the frame's centre.
    static constexpr UIPoint kIconOffset = {22, 18};

    static SceneRubyGiftList& Get();
    static void Register();

    SceneRubyGiftList();
    ~SceneRubyGiftList() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildPackList();
    // Adds the pack's unit to the list as its `row`th; false when the unit could not be made.
    bool AddPackUnit(int32_t shopId, const BillingItemMasterRecord& pack, int32_t row);
    // The frame, the list and the close button close up to the packs listed when they take less
    // room than the template's list gives; more packs than it shows scroll.
    void FitFrameToPacks();

    // Where an icon of the (already scaled) size sits in a frame of the given size.
    static UIPoint IconPlace(UISize frame, UISize icon);
    // The icon's size once scaled, each side truncated.
    static UISize ScaledIconSize(UISize picture);

    UIScrollablePanel* listPanel = nullptr;
};
