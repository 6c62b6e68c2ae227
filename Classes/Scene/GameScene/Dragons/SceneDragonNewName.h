#pragma once
// "DragonNewName": the one-line text-entry screen. An opener chooses what the text is for with a
// mode setter, then opens the screen by name: naming a dragon hatched in a lair or bought in the
// shop (the placement goes to the town field), renaming a dragon with an item, renaming the
// player's first dragon, or writing the message wall's greeting. The text is typed into the
// shell's dragon-name field; Done (or Return) hands it on by mode.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

class TownObject;

// The views of the field the naming screen uses.
using DragonNewNameViews = FieldViews<FieldLink::Readouts, FieldLink::Placement>;

class SceneDragonNewName : public Scene {
public:
    static constexpr const char* kSceneName = "DragonNewName";
    enum Mode : int32_t {
        kNoMode = -1,
        kHatchMode = 0,
        kShopDragonMode = 1,
        kRenameItemMode = 2,
        kRenameFirstDragonMode = 3,
        kGreetingMode = 4,
    };
    // A text shorter than this (in bytes) is not taken; the player types on.
    static constexpr size_t kMinNameBytes = 2;
    // A nickname this long (in bytes) or longer does not serve as the base of a default name.
    static constexpr size_t kMaxNicknameBaseBytes = 22;

    // The instance the scene manager opens (made on first use, handed over by Register).
    static SceneDragonNewName& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const DragonNewNameViews& field);

    SceneDragonNewName();
    ~SceneDragonNewName() override;

    // Naming the egg of the lair the hatchery then writes into `lairNo`.
    void SetHatchMode();
    // Naming the dragon of the shop row just bought.
    void SetShopDragonMode(int32_t shopId);
    // Renaming the dragon with a usable item (or the shop row when the chooser came from the shop).
    void SetRenameItemMode(int32_t itemOrShopId, int32_t dragon);
    // Renaming the lowest-numbered dragon of the own town.
    void SetRenameFirstDragonMode();
    void SetGreetingMode();
    // Forgets the mode and its values (a new account, a test).
    void Reset();

    void OnInit() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // A hatched dragon's proposed name: the nickname (or, when it is 22 bytes or longer, text 0001)
    // followed by the lowest number from 1 on that no dragon on the town's field is named with.
    static std::string DefaultDragonName(const TownObject& town);

    Mode mode = kNoMode;
    std::string nameText;
    int32_t dragonNo = -1;
    int32_t itemId = -1;
    int32_t lairNo = -1;

private:
    static inline HandedFieldViews<DragonNewNameViews> field_{"SceneDragonNewName"};
    void BuildScreen();
    void Prefill();
    void ShowTypedText();
    // Acts on the entered text by mode.
    void Finish();
    void HandHatchedDragonToField();
    void HandBoughtDragonToField();
    void SendRename();
    void SendFirstDragonName();
    void SendGreeting();
};
