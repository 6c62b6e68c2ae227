#pragma once
// A picture made of several overlapping pieces (a layered sprite) drawn in a see-through colour as
// one picture. Tinted piece by piece, each piece lets what lies under it show through, the lower
// pieces included, so a translucent dragon shows its hidden legs and wing roots through its body.
// Here the pieces are first drawn as they are into an offscreen texture (an OES framebuffer object
// of the current GL context), and that texture is queued once, pixel for pixel where the pieces
// would have landed, in the colour: only what lies under the whole picture shows through it.
//
// The pieces are composed with source factor one over one minus source alpha, so drawing the
// composed picture with those factors (as the town field draws its objects) gives, in the colour
// white, exactly what drawing the pieces themselves would.
#include <cstdint>
#include <functional>

class WholePicture final {
public:
    // Queues the quads `drawPieces` queues (in the current drawing coordinates, in the draw colour
    // white) composed into one picture, and that picture in the colour `rgba`. Whatever was queued
    // before is drawn first. False, with nothing queued, when the context has no framebuffer objects
    // or the projection is not one the picture can follow (rotated, or none applied).
    static bool Draw(uint32_t rgba, const std::function<void()>& drawPieces);
    // Deletes the offscreen texture and framebuffer; called before the GL context goes.
    static void Release();
};
