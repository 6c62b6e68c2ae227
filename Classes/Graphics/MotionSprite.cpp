/*
 * Reads animation sprites from XML and draws, measures and hit-tests their frames. FromXml
 * collects motions through ReadMotion, ReadFrame and ReadPiece, where one bad piece refuses its
 * whole motion but leaves the sprite's other motions alone. Drawing and hit-testing both take a
 * piece's position from PlaceOf, so a tap meets the picture where it is shown. The textures must
 * be loaded before the XML is read, because pieces are looked up by name at that moment.
 */
#include "Graphics/MotionSprite.h"

#include <algorithm>
#include <cmath>

#include "App/Log.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"

namespace {

// Offsets and sizes in sprite files are pixels; anything past this is damaged data.
constexpr int kMaxOffset = 100000;
// A piece scaled or turned past these (degrees) is damaged data too.
constexpr float kMaxScale = 100.0f;
constexpr float kMaxAngle = 36000.0f;

// The touch rectangle's four corners; a missing or damaged corner reads as 0 (and is logged), as
// a missing one always did.
SpriteRect ReadTouchArea(xmlNode* node) {
    SpriteRect area{};
    XU_GetIntInRange(node, "x1", -kMaxOffset, kMaxOffset, area.left);
    XU_GetIntInRange(node, "y1", -kMaxOffset, kMaxOffset, area.top);
    XU_GetIntInRange(node, "x2", -kMaxOffset, kMaxOffset, area.right);
    XU_GetIntInRange(node, "y2", -kMaxOffset, kMaxOffset, area.bottom);
    return area;
}

// X and Y must be present and in range, while SX, SY and ANGLE may be absent and then keep the
// defaults set below. A false result travels up through ReadFrame and refuses the motion.
bool ReadPiece(xmlNode* node, FramePiece& piece) {
    const std::string image = XU_GetStringAttribute(node, "IMAGE");
    const RC_TEXTURE* texture = TextureManager::GetTexture(image);
    if (texture == nullptr) {
        LogPrintf("Sprite error : piece image \"%s\" not loaded\n", image.c_str());
        return false;
    }
    if (!XU_GetIntInRange(node, "X", -kMaxOffset, kMaxOffset, piece.x) ||
        !XU_GetIntInRange(node, "Y", -kMaxOffset, kMaxOffset, piece.y)) {
        return false;
    }
    piece.piece = *texture;
    piece.scaleX = 1.0f;
    piece.scaleY = 1.0f;
    piece.angle = 0.0f;
    piece.mirrored = XU_GetBoolAttribute(node, "FLIP", false);
    return XU_GetFloatInRange(node, "SX", -kMaxScale, kMaxScale, piece.scaleX, XmlPresence::Optional) &&
           XU_GetFloatInRange(node, "SY", -kMaxScale, kMaxScale, piece.scaleY, XmlPresence::Optional) &&
           XU_GetFloatInRange(node, "ANGLE", -kMaxAngle, kMaxAngle, piece.angle, XmlPresence::Optional);
}

bool ReadFrame(xmlNode* node, MotionFrame& frame) {
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        if (!XU_IsNamed(child, "Piece")) {
            continue;
        }
        // Tested before the piece is read: 64 pieces pass, and a 65th refuses the frame.
        if (static_cast<int>(frame.pieces.size()) >= MotionSprite::kMaxPiecesPerFrame) {
            LogPrintf("Sprite error : more than %d pieces in a frame\n", MotionSprite::kMaxPiecesPerFrame);
            return false;
        }
        FramePiece piece;
        if (!ReadPiece(child, piece)) {
            return false;
        }
        frame.pieces.push_back(std::move(piece));
    }
    return true;
}

}  // namespace

SpriteRect MotionFrame::Bounds() const {
    if (pieces.empty()) {
        return {};
    }
    // Starts inside out at the offset limits, so the first piece sets every edge and no made-up
    // point gets into the box.
    SpriteRect box{kMaxOffset, kMaxOffset, -kMaxOffset, -kMaxOffset};
    for (const FramePiece& piece : pieces) {
        // Fractions are cut off: a piece 33 wide at scale 0.5 counts as 16. The sign of the scale
        // is dropped because a flip leaves the size as it is.
        const int width = static_cast<int>(piece.piece.GetWidth() * std::abs(piece.scaleX));
        const int height = static_cast<int>(piece.piece.GetHeight() * std::abs(piece.scaleY));
        box.left = std::min(box.left, piece.x);
        box.top = std::min(box.top, piece.y);
        box.right = std::max(box.right, piece.x + width);
        box.bottom = std::max(box.bottom, piece.y + height);
    }
    return box;
}

const SpriteRect& MotionFrame::Drawn() const {
    // Copies of a frame made for REPEAT are separate objects, so each works out and keeps its own
    // box.
    if (!drawn_) drawn_ = PaintedBounds();
    return *drawn_;
}

SpriteRect MotionFrame::PaintedBounds() const {
    SpriteRect box;
    for (const FramePiece& piece : pieces) {
        const SpriteRect painted = piece.piece.PaintedBounds();
        if (painted.IsEmpty()) continue;
        const float scaleX = std::abs(piece.scaleX);
        const float scaleY = std::abs(piece.scaleY);
        const int width = piece.piece.GetWidth();
        // A piece drawn mirrored shows its left margin on the right.
        const int left = piece.mirrored ? width - painted.right : painted.left;
        // With a width of 40 and painted columns 5 to 30, the mirrored piece shows them at 10 to
        // 35.
        const int right = piece.mirrored ? width - painted.left : painted.right;
        // Edges are rounded outwards so that a partly covered pixel stays inside: columns 10 to 35
        // at scale 0.5 become 5 to 18.
        const SpriteRect placed{piece.x + static_cast<int>(std::floor(left * scaleX)),
                                piece.y + static_cast<int>(std::floor(painted.top * scaleY)),
                                piece.x + static_cast<int>(std::ceil(right * scaleX)),
                                piece.y + static_cast<int>(std::ceil(painted.bottom * scaleY))};
        // The first painted piece is taken as it is; uniting it with the empty starting box could
        // stretch the result to a place where nothing is painted.
        box = box.IsEmpty()
                  ? placed
                  : SpriteRect{std::min(box.left, placed.left), std::min(box.top, placed.top),
                               std::max(box.right, placed.right), std::max(box.bottom, placed.bottom)};
    }
    return box;
}

// Gathers everything in a local motion and stores it only at the end, so a refusal halfway leaves
// the sprite unchanged.
bool MotionSprite::ReadMotion(xmlNode* node, std::string_view nameForLog) {
    Motion motion;
    motion.name = XU_GetStringAttribute(node, "NAME");
    const std::string file(nameForLog);
    if (motion.name.empty()) {
        LogPrintf("Sprite error : %s - motion without NAME\n", file.c_str());
        return false;
    }
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        if (!XU_IsNamed(child, "Frame")) {
            continue;
        }
        int repeat = 1;
        if (XU_HasAttribute(child, "REPEAT") &&
            !XU_GetIntInRange(child, "REPEAT", 1, kMaxFrameRepeat, repeat)) {
            LogPrintf("Sprite error : %s - motion %s refused\n", file.c_str(), motion.name.c_str());
            return false;
        }
        MotionFrame frame;
        // The total is checked before any copies are added: with 1990 frames held, a REPEAT of 12
        // would make 2002 and refuses the motion.
        if (!ReadFrame(child, frame) || motion.FrameCount() + repeat > kMaxFramesPerMotion) {
            LogPrintf("Sprite error : %s - motion %s refused\n", file.c_str(), motion.name.c_str());
            return false;
        }
        // Repeats are written out as copies, so an index into frames is also a time: at 12 frames
        // per second, REPEAT 3 fills three places and lasts a quarter of a second.
        motion.frames.insert(motion.frames.end(), static_cast<size_t>(repeat), frame);
    }
    if (motion.frames.empty()) {
        LogPrintf("Sprite error : %s - motion %s has no frames\n", file.c_str(), motion.name.c_str());
        return false;
    }
    // A later motion of the same name replaces the earlier one.
    motions_[motion.name] = std::move(motion);
    return true;
}

std::unique_ptr<MotionSprite> MotionSprite::FromXml(xmlNode* root, std::string_view nameForLog) {
    if (!XU_IsNamed(root, "Resource")) {
        LogPrintf("Sprite error : %s - root is not Resource\n", std::string(nameForLog).c_str());
        return nullptr;
    }
    auto sprite = std::make_unique<MotionSprite>();
    int motionElements = 0;
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        if (XU_IsNamed(child, "TouchArea")) {
            sprite->touchArea_ = ReadTouchArea(child);
        } else if (XU_IsNamed(child, "Motion")) {
            // Counts elements, including refused and repeated ones, not stored motions. The 257th
            // ends the reading: motions read so far stay, but a TouchArea after it is not read
            // either.
            if (++motionElements > kMaxMotions) {
                LogPrintf("Sprite error : %s - more than %d motions\n", std::string(nameForLog).c_str(),
                          kMaxMotions);
                break;
            }
            // The result is ignored on purpose of the loop: a refused motion is simply left out,
            // and the check after the loop catches a sprite with none.
            sprite->ReadMotion(child, nameForLog);
        }
    }
    if (sprite->motions_.empty()) {
        LogPrintf("Sprite error : %s - no usable motion\n", std::string(nameForLog).c_str());
        return nullptr;
    }
    return sprite;
}

const Motion* MotionSprite::GetMotion(std::string_view name) const {
    const auto found = motions_.find(name);
    return found != motions_.end() ? &found->second : nullptr;
}

namespace {
// Where a piece is drawn: scale, rotation and mirroring all compose about its centre, which lies at
// (centreX, centreY) from the foot point before the frame's own scale.
struct PiecePlace {
    // Half the piece's size in its own unscaled pixels, which is also the pivot handed to
    // DrawTransformed.
    float halfWidth;
    float halfHeight;
    float centreX;
    float centreY;
    float degrees;
    bool mirrored;  // whether the piece's picture is drawn mirrored
};

// Mirroring the frame reflects the centre across the foot point and reverses the turn. At X = -16,
// width 40 and scale 0.5 the centre lies at -16 + 10 = -6, or at 6 when mirrored. A piece mirrored
// in itself and again by the frame shows its picture unmirrored.
PiecePlace PlaceOf(const FramePiece& piece, bool mirrored) {
    const float halfWidth = piece.piece.GetWidth() * 0.5f;
    const float halfHeight = piece.piece.GetHeight() * 0.5f;
    const float centreX = piece.x + halfWidth * std::abs(piece.scaleX);
    return {halfWidth,
            halfHeight,
            mirrored ? -centreX : centreX,
            piece.y + halfHeight * std::abs(piece.scaleY),
            mirrored ? -piece.angle : piece.angle,
            piece.mirrored != mirrored};
}

// Whether a piece turned any way about its centre could reach the visible box: its quad lies within
// half its scaled diagonal of the centre, and a pixel more holds the rounding of its corners. A town
// queues every object each frame, and most of their pieces lie off the screen.
bool MayBeSeen(const FramePiece& piece, const PiecePlace& place, float centreX, float centreY, float scale) {
    // Half sizes of 30 and 40 after scaling give a reach of 50 + 1 = 51, whatever the angle.
    const float reach =
        std::hypot(place.halfWidth * piece.scaleX * scale, place.halfHeight * piece.scaleY * scale) + 1.0f;
    return QuadBatch::Get().IsVisible(centreX - reach, centreY - reach, centreX + reach, centreY + reach);
}
}  // namespace

void DrawMotionFrame(const MotionFrame& frame, int x, int y, float scale, bool mirrored) {
    for (const FramePiece& piece : frame.pieces) {
        const PiecePlace place = PlaceOf(piece, mirrored);
        const float centreX = x + place.centreX * scale;
        const float centreY = y + place.centreY * scale;
        if (!MayBeSeen(piece, place, centreX, centreY, scale)) continue;
        piece.piece.DrawTransformed(centreX, centreY, place.halfWidth, place.halfHeight, piece.scaleX * scale,
                                    piece.scaleY * scale, place.degrees, place.mirrored);
    }
}

bool MotionFrameCovers(const MotionFrame& frame, float x, float y, float scale, bool mirrored) {
    // The inverse of DrawMotionFrame: the point is taken back through each piece's rotation and
    // scale about its centre into the piece's own pixels.
    for (const FramePiece& piece : frame.pieces) {
        const PiecePlace place = PlaceOf(piece, mirrored);
        const float scaleX = piece.scaleX * scale;
        const float scaleY = piece.scaleY * scale;
        // Nothing of such a piece has any extent, and the divisions below need a scale other than
        // zero.
        if (scaleX == 0.0f || scaleY == 0.0f) continue;
        const float radians = place.degrees * static_cast<float>(M_PI) / 180.0f;
        const float dx = x - place.centreX * scale;
        const float dy = y - place.centreY * scale;
        // Turns the offset back by the piece's angle: at 90 degrees, the offset (0, 10) becomes
        // (10, 0).
        const float turnedX = dx * std::cos(radians) + dy * std::sin(radians);
        const float turnedY = -dx * std::sin(radians) + dy * std::cos(radians);
        // Dividing undoes the scale, and adding the half size moves the origin from the centre to
        // the piece's corner: 10 at scale 2 with a half width of 20 is column 25. A negative scale
        // flips the side, giving 15 at scale -2.
        if (piece.piece.CoversPixel(turnedX / scaleX + place.halfWidth, turnedY / scaleY + place.halfHeight,
                                    place.mirrored)) {
            return true;
        }
    }
    return false;
}
