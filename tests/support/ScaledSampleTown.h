#pragma once
// The sample town scaled up for drawing measurements and pictures: the login reply's field objects
// repeated over the whole 44 x 44 grid to 500 records, and 60 dragons standing between them, every
// land unlocked. The bundle's pictures, sprite sets, fonts and HUD are loaded through the start-up
// calls the game makes, so the frame is the game's frame. The wall clock is fixed and advances
// 16 ms per step, and the game's random numbers are seeded, so two runs draw the same frames.
// Needs a current GL context of kWidth x kHeight.
#include <cstdint>
#include <memory>
#include <string>

#include "Graphics/RgbaImage.h"

class DataManager;
class SceneMainField;
class TempFolders;

class ScaledSampleTown {
public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;
    static constexpr int32_t kRecords = 500;
    static constexpr int32_t kDragons = 60;
    // Steps that let eased camera moves and first sprite loads settle before a frame counts.
    static constexpr int kSettleSteps = 60;

    ScaledSampleTown();
    ~ScaledSampleTown();
    ScaledSampleTown(const ScaledSampleTown&) = delete;
    ScaledSampleTown& operator=(const ScaledSampleTown&) = delete;

    // Loads everything and opens the town field at the home view.
    bool Open();
    SceneMainField& Field();
    int32_t ObjectsStanding() const { return standing_; }

    // One 16 ms update step of the field (the clock moves first).
    void Update();
    // One drawn frame of the field and its HUD, flushed.
    void Draw();
    // Update and Draw kSettleSteps times, waiting for the GL work of each frame; only the last
    // frame is rasterised.
    void Settle();
    RgbaImage ReadFrame() const;

    // Town edit with the object in the middle of the view held up, as a player's tap picks it.
    bool EnterTownEditHoldingCentre();
    void LeaveTownEdit();

private:
    std::unique_ptr<TempFolders> folders_;
    std::unique_ptr<DataManager> store_;
    int64_t clockMs_ = 0;
    int32_t standing_ = 0;
};
