#pragma once
// A walking NPC of the town field: picks a free spot and walks there, over and over.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/SpritedObject.h"

class NPCSprite : public SpritedObject {
public:
    explicit NPCSprite(int32_t npcClassId);
    ~NPCSprite() override;

    // The walking step, and the line balloon shown only while the field is not edited.
    void UpdateBalloons() override;
    // A tap: a line of the touch script, halting the walk for a moment (own town, talkative NPCs).
    void OnTapped();
    // A dragon of the town on show gained a level: a level-up line naming it, halting the walk.
    void ShowTalkBalloon(int32_t dragonNo);

    int32_t npcClassId = 0;
    // -1 lets the NPC choose anew; the field sets 0 to 3 when it creates it.
    int32_t actionCode = -1;

    GridCell GetFromCell() const { return from_; }
    GridCell GetToCell() const { return to_; }
    bool IsWalking() const { return stepStartMs_ != -1; }

private:
    // Starts the next step (a walk of up to 9 cells or a pause) when the last one is over.
    void StartStep(int64_t now);
    // The last free cell of up to `cells` cells walked from the to cell in the direction.
    int32_t WalkableCells(int32_t direction, int32_t cells) const;
    bool IsWalkable(GridCell at) const;
    bool PickStartCell();
    void PlaceOnPath(int64_t now);
    // Whether a halting talk may start: own town, a talkative class, no line shown yet.
    bool MayTalk() const;
    // Shows the line in a new "NPCTell" balloon sized to it.
    void Say(const std::string& line);
    // Moves the line's balloon sideways so that its back lies inside the screen, then the least that
    // sets it clear of the marks over the objects beside the walker and of the HUD's controls.
    void SeatLine(UIElement& tell, const UIElement& back) const;
    // Holds the walk where it is for the time; the step resumes after it.
    void HaltFor(int64_t ms);

    GridCell from_{-1, -1};
    bool startSearched_ = false;
    GridCell to_{-1, -1};
    int64_t stepStartMs_ = -1;
    int64_t stepEndMs_ = -1;
    int32_t speed_ = 0;
    bool facingRight_ = false;
    int64_t talkEndMs_ = -1;
    float heldProgress_ = 0.0f;
};
