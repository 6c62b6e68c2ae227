#pragma once
// Motion frames of one sprite: an exported animation sprite ("*_Export.xml") or one part and
// costume of a layered sprite ("%s_%02d_%03d.xml"). Both files share one format:
//
//   <Resource>
//     <textures FILE="dragon_01_000.png"> <image NAME="..." X Y WIDTH HEIGHT/> ... </textures>
//     <TouchArea x1="-30" y1="-60" x2="30" y2="0"/>
//     <Motion NAME="stand_00">
//       <Frame [REPEAT="n"]> <Piece IMAGE="..." X="-16" Y="-40" [SX SY ANGLE FLIP]/> ... </Frame>
//     </Motion>
//   </Resource>
//
// Piece offsets are relative to the sprite's foot point. Motions play at 12 frames per second; a
// frame with REPEAT n lasts n frames. A sprite keeps copies of its texture pieces, so it stays
// drawable for as long as someone holds it, even after its kind was unloaded from the caches.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/RCTexture.h"
#include "Graphics/SpriteRect.h"
#include "Graphics/XmlNodeDeclaration.h"

struct FramePiece {
    RC_TEXTURE piece;
    int x = 0;
    int y = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;
    bool mirrored = false;
};

struct MotionFrame {
    std::vector<FramePiece> pieces;
    // The box around every piece (unrotated), relative to the foot point.
    SpriteRect Bounds() const;
    // The box around the pixels the pieces draw (unrotated, their see-through margins left out),
    // relative to the foot point: PaintedBounds, worked out on the first ask and kept. It reads every
    // pixel of every piece, and a launch reads thousands of frames of which only a few are ever
    // asked. Like all drawing, asked on the main thread only; the pieces do not change after.
    const SpriteRect& Drawn() const;
    // The box Drawn keeps, worked out from the pieces' pixels anew.
    SpriteRect PaintedBounds() const;

private:
    mutable std::optional<SpriteRect> drawn_;
};

struct Motion {
    std::string name;
    std::vector<MotionFrame> frames;  // a frame with REPEAT n appears n times
    int FrameCount() const { return static_cast<int>(frames.size()); }
};

class MotionSprite {
public:
    // Bounds on what a file may ask for; larger values are refused as damaged data.
    static constexpr int kMaxMotions = 256;
    static constexpr int kMaxFramesPerMotion = 2000;
    static constexpr int kMaxFrameRepeat = 120;
    static constexpr int kMaxPiecesPerFrame = 64;

    // Reads the TouchArea and Motion elements under the root element. Pieces are looked up in the
    // texture manager by IMAGE (the file's textures are loaded before). Null when the root is
    // missing or not "Resource", or when no motion survives the checks.
    static std::unique_ptr<MotionSprite> FromXml(xmlNode* root, std::string_view nameForLog);

    const Motion* GetMotion(std::string_view name) const;
    bool HasMotion(std::string_view name) const { return GetMotion(name) != nullptr; }
    const std::map<std::string, Motion, std::less<>>& Motions() const { return motions_; }

    const SpriteRect& GetTouchArea() const { return touchArea_; }
    void SetTouchArea(const SpriteRect& area) { touchArea_ = area; }
    int GetCostume() const { return costume_; }
    void SetCostume(int costume) { costume_ = costume; }

private:
    bool ReadMotion(xmlNode* node, std::string_view nameForLog);

    std::map<std::string, Motion, std::less<>> motions_;
    SpriteRect touchArea_;
    int costume_ = 0;
};

using MotionSpritePtr = std::shared_ptr<const MotionSprite>;

// Queues one frame with its foot point at (x, y), scaled about the foot point and mirrored
// horizontally when asked.
void DrawMotionFrame(const MotionFrame& frame, int x, int y, float scale = 1.0f, bool mirrored = false);
// Whether DrawMotionFrame with the same scale and mirroring shows a pixel of some piece (alpha
// above 0) at (x, y), a point relative to the foot point: what a tap on the drawn frame hits.
bool MotionFrameCovers(const MotionFrame& frame, float x, float y, float scale = 1.0f, bool mirrored = false);
