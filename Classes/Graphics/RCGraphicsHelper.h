#pragma once
// Drawing helpers over the quad batch: graphics set-up for a new GL context, solid rectangles,
// tinting and scissor clipping for panels.
#include <cstdint>

#include "Graphics/RgbaImage.h"

class Camera;

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Sets the screen size of every camera, centres the UI camera on the screen and the field camera
// on the origin's view, and puts the GL state the batch relies on in place (viewport, no depth
// test, no culling). Called by the shell once the GL context and framebuffer exist.
void InitGraphics(int screenWidth, int screenHeight);

// Releases the GL textures the helpers own and drops queued quads; called before the GL context
// is destroyed (the texture manager and fonts are cleared by their own Clear calls).
void ShutdownGraphicsHelpers();

// The current framebuffer's pixels, rows turned top-down, opaque as the screen shows them
// (screenshots, pixel tests). Empty when GL reports an error.
RgbaImage ReadFramebufferPixels(int width, int height);

// Starts a frame's drawing: resets the draw-call count and the clipping stack.
void BeginFrameDrawing();
// Ends a frame's drawing before it is presented or read back: draws what is still queued, drops
// clips left open, and keeps the frame's draw-call count (QuadBatch::LastFrameDrawCallCount).
void FinishFrameDrawing();

// Queues an untextured rectangle in the given colour (R in the low byte), in current camera units.
void DrawSolidRect(int x, int y, int width, int height, uint32_t rgba);

// Clipping in screen pixels (top-left origin). Each push intersects with the clip already active;
// the batch is flushed before the clip changes so earlier quads are not clipped.
void PushClipRect(const ScreenRect& rect);
// Clipping by a rectangle in a camera's world coordinates.
void PushClipRectInCamera(const Camera& camera, int x, int y, int width, int height);
void PopClipRect();
int ClipDepth();

// Swaps a tint into the batch colour for the life of the object (how a sprite draws in its own tint).
class ScopedDrawColor {
public:
    explicit ScopedDrawColor(uint32_t rgba);
    ~ScopedDrawColor();
    ScopedDrawColor(const ScopedDrawColor&) = delete;
    ScopedDrawColor& operator=(const ScopedDrawColor&) = delete;

private:
    uint32_t previous_;
};
