#pragma once
// One reward shown on the town field: its icon pops out where it was gained, bounces twice, flies
// to the HUD widget that counts it, pulses there and lingers hidden while its count text ("+25 !")
// stays where it landed. The icon and the count text may live in different panels: the icon flies
// over the HUD, the count text marks a place on the field and lies under the HUD. Purely visual
// and driven by the clock alone; the value reaches the town through replies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "UI/UIGeometry.h"

class FieldHud;
class UIElement;
class UIPanel;

// Where a kind of reward flies: a HUD widget of the field, the offset from its top-left, and the
// picture shown on arrival.
struct RewardFlight {
    const char* widget = "";
    UIPoint offset;
    const char* arrivalImage = "";
};

class TownRewardObject {
public:
    enum State : int32_t { kHidden = 0, kWait = 1, kDrop = 2, kFly = 3, kArrive = 4, kLinger = 5 };

    // The flight of a reward kind and id; none for kinds and ids no HUD widget counts.
    static std::optional<RewardFlight> FlightFor(int32_t kind, int32_t id, bool friendTown);

    // Makes the item widget ("UtilityUI3" / "pnl_town_reward") centred on `at` in `panel` and
    // starts it hidden (0) or dropping at once (2); the count text goes into `countPanel` when the
    // flight starts. The HUD is looked up in `hud` on every step; a collection item's drop shows the HUD's
    // collection notice.
    TownRewardObject(int32_t index, UIPanel& panel, UIPanel& countPanel, FieldHud& hud, UIPoint at,
                     int32_t kind, int32_t id, int32_t count, bool atOnce, const RewardFlight& flight);
    TownRewardObject(const TownRewardObject&) = delete;
    TownRewardObject& operator=(const TownRewardObject&) = delete;

    // One frame; false once it has lingered out.
    bool Update();
    void SetState(int32_t state);
    // The HUD point it flies to: the widget's absolute position plus the offset (its last point
    // when the widget is gone).
    UIPoint GetFlightTarget();
    // Scales the icon about the flight target (the arrival pulse).
    void ScaleIcon(float scale);
    // Takes the item widget and the count text out of their panels.
    void RemoveWidgets();
    // Moves the item widget into `panel` and the count text into `countPanel`; everything else stays.
    void MoveWidgets(UIPanel& panel, UIPanel& countPanel);
    // Whether its panel still holds its item widget (a panel's release deletes its children).
    bool HoldsWidgets() const;
    // Lets go of the widgets without touching them (they went with their panel).
    void ForgetWidgets() { item_ = countText_ = nullptr; }
    // The count text for currency and town XP ("+" amount, a space, the currency's glyph).
    static std::string CountText(int32_t kind, int32_t id, int32_t count);
    // The rewards one object dropped, still to land, rise together (as they lie beside one another)
    // until the lowest landing line, with every count they leave stacked under it, stands clear of
    // the HUD's controls low on the screen: none is left behind the bottom bar or its buttons.
    static void LiftAboveHud(const std::vector<TownRewardObject*>& dropped, const FieldHud& hud);

    int32_t State() const { return state_; }
    int32_t Kind() const { return kind_; }
    int32_t Id() const { return id_; }
    float X() const { return x_; }
    float Y() const { return y_; }
    float LandingY() const { return landingY_; }
    float Vx() const { return vx_; }
    const std::string& Name() const { return name_; }
    UIElement* ItemWidget() const { return item_; }
    UIElement* CountWidget() const { return countText_; }

private:
    void Place(float x, float y);
    // How far its count reaches below the icon it leaves it under: a gap and a line of the count's
    // font; nothing for a reward that shows no count.
    float CountReach() const;
    // Moves it (not yet landed) up by the points, its landing line with it.
    void Lift(float points);
    void StepDrop(float t);
    void StepFly(float t);
    void StartDrop();
    void StartFly();
    void StartArrive();
    // Puts the count text beside the start of the flight to `target`, clear of the icon's path and
    // of the paths of the rewards beside it that are still to fly.
    void PlaceCount(UIElement& text, UIPoint target) const;

    int32_t kind_;
    int32_t id_;
    int32_t count_;
    int32_t index_;
    std::string name_;
    UIPanel* panel_;
    UIPanel* countPanel_;
    FieldHud* hud_;
    RewardFlight flight_;
    UIElement* item_ = nullptr;       // owned by the panel
    UIElement* countText_ = nullptr;  // owned by the count panel
    float x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    int32_t state_ = kHidden;
    int64_t stateStart_ = 0;
    int64_t duration_ = 0;
    float vx_ = 0, vy_ = 0, baseVx_ = 0, baseVy_ = 0;
    UIPoint target_;
    float landingY_ = 0;
};
