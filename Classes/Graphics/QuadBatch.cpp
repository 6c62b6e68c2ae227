/*
 * Collects textured quads in one shared batch and draws them later, one GL call per run of quads
 * with the same texture. AddQuad scales a quad, drops it if it falls outside the visible box, and
 * appends it to the run RunFor picks; Flush then hands the runs in order to DrawPending. Colour
 * and scale are written into the vertices at queue time, so changing them needs no flush. Blend
 * factors belong to a whole draw, so changing them flushes first.
 */
#include "Graphics/QuadBatch.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstddef>

QuadBatch& QuadBatch::Get() {
    static QuadBatch batch;
    return batch;
}

QuadBatch::QuadBatch() {
    // The index pattern never changes, so it is built once for the largest batch.
    indices_.reserve(static_cast<size_t>(kMaxQuads) * 6);
    // Quad 1 gets the indices 4, 5, 6, 4, 6, 7. The last quad, 16383, starts at 65532 and ends at
    // 65535, the largest value 16 bits hold, so kMaxQuads cannot grow with this index type.
    for (int quad = 0; quad < kMaxQuads; ++quad) {
        const auto base = static_cast<uint16_t>(quad * 4);
        for (uint16_t offset : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(static_cast<uint16_t>(base + offset));
        }
    }
    runs_.resize(8);
    for (Run& run : runs_) run.vertices.reserve(1024);
    // The factors start at 0, so this call sees a change and stores the defaults; its flush finds
    // no runs.
    ResetBlendFunc();
}

int QuadBatch::DistinctTextureCount() const { return static_cast<int>(drawnTextures_.size()); }

void QuadBatch::ResetDrawCallCount() {
    drawCalls_ = 0;
    drawnTextures_.clear();
}

// The counts are copied before the reset clears them. Quads still queued count towards the frame
// whose flush draws them.
void QuadBatch::EndFrameCount() {
    lastFrameDrawCalls_ = drawCalls_;
    lastFrameTextures_ = DistinctTextureCount();
    ResetDrawCallCount();
}

int QuadBatch::PendingQuads() const {
    size_t vertices = 0;
    for (size_t run = 0; run < runCount_; ++run) vertices += runs_[run].vertices.size();
    return static_cast<int>(vertices / 4);
}

// The first run sets the box and later ones widen it, so the caller's initial values don't matter.
// They stay untouched when the result is false.
bool QuadBatch::PendingBox(float& left, float& top, float& right, float& bottom) const {
    bool any = false;
    for (size_t index = 0; index < runCount_; ++index) {
        const Run& run = runs_[index];
        if (run.vertices.empty()) continue;
        left = any ? std::min(left, run.left) : run.left;
        top = any ? std::min(top, run.top) : run.top;
        right = any ? std::max(right, run.right) : run.right;
        bottom = any ? std::max(bottom, run.bottom) : run.bottom;
        any = true;
    }
    return any;
}

bool QuadBatch::Overlaps(const Run& run, float left, float top, float right, float bottom) {
    // Touching counts as overlapping: the test is on boxes, and a shared edge may share pixels.
    const auto boxesMeet = [&](float boxLeft, float boxTop, float boxRight, float boxBottom) {
        return left <= boxRight && boxLeft <= right && top <= boxBottom && boxTop <= bottom;
    };
    if (!boxesMeet(run.left, run.top, run.right, run.bottom)) return false;
    // Answering yes for a large run may be wrong for a quad in a gap, but that costs at most an
    // extra draw call, never a wrong order.
    if (run.vertices.size() / 4 > kQuadTestedRunSize) return true;
    for (size_t quad = 0; quad + 4 <= run.vertices.size(); quad += 4) {
        const Vertex* corner = &run.vertices[quad];
        const auto [quadLeft, quadRight] = std::minmax({corner[0].x, corner[1].x, corner[2].x, corner[3].x});
        const auto [quadTop, quadBottom] = std::minmax({corner[0].y, corner[1].y, corner[2].y, corner[3].y});
        if (boxesMeet(quadLeft, quadTop, quadRight, quadBottom)) return true;
    }
    return false;
}

QuadBatch::Run& QuadBatch::RunFor(int glTexture, float left, float top, float right, float bottom) {
    // Back to front: a later run the quad overlaps must stay under it, so the quad may join its
    // texture's run only when that run comes after every run it overlaps.
    for (size_t index = runCount_; index-- > 0;) {
        Run& run = runs_[index];
        // This test comes before the overlap test because a quad may cover others in its own run:
        // vertices are appended, so it is drawn after them. With runs of textures 1 and 2 queued,
        // a quad of texture 1 joins the first run if it is clear of the second, and otherwise
        // opens a third. A full run is treated like one of another texture.
        if (run.texture == glTexture && run.vertices.size() / 4 < static_cast<size_t>(kMaxQuads)) {
            run.left = std::min(run.left, left);
            run.top = std::min(run.top, top);
            run.right = std::max(run.right, right);
            run.bottom = std::max(run.bottom, bottom);
            return run;
        }
        if (Overlaps(run, left, top, right, bottom)) break;
    }
    // Growing the list can move the runs, so the reference is taken only afterwards. A reused slot
    // keeps its vertex capacity.
    if (runCount_ == runs_.size()) runs_.emplace_back();
    Run& run = runs_[runCount_++];
    run.texture = glTexture;
    run.vertices.clear();
    run.left = left;
    run.top = top;
    run.right = right;
    run.bottom = bottom;
    return run;
}

void QuadBatch::SetBlendFunc(uint32_t source, uint32_t destination) {
    if (source == blendSource_ && destination == blendDestination_) return;
    // DrawPending reads the factors when it draws, so queued quads must go out before they change.
    Flush();
    blendSource_ = source;
    blendDestination_ = destination;
}

void QuadBatch::ResetBlendFunc() { SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

// The centre stays fixed under the new scale, and ScaledX and ScaledY carry its offset through the
// old one. Pushing 2 about x = 100 with no scale set gives factor 2 and offset -100: 100 stays at
// 100, and 110 lands at 120.
void QuadBatch::PushScale(float centreX, float centreY, float factor) {
    pushedScales_.push_back(scale_);
    // The new scale about the centre first, then the ones pushed before.
    scale_ = {scale_.factor * factor, ScaledX(centreX * (1.0f - factor)), ScaledY(centreY * (1.0f - factor))};
}

// Restores the saved scale instead of dividing by the factor, so even a factor of 0 can be undone.
// A pop without a push does nothing.
void QuadBatch::PopScale() {
    if (pushedScales_.empty()) return;
    scale_ = pushedScales_.back();
    pushedScales_.pop_back();
}

void QuadBatch::AddQuad(int glTexture, const QuadCorners& given, const TexRect& rect) {
    if (glTexture <= 0) {
        return;
    }
    QuadCorners corners = given;
    for (int corner = 0; corner < 4; ++corner) {
        corners.x[corner] = ScaledX(corners.x[corner]);
        corners.y[corner] = ScaledY(corners.y[corner]);
    }
    // A negative scale or a turned quad can put any corner leftmost or topmost, so the box is
    // taken from all four.
    const auto [left, right] = std::minmax({corners.x[0], corners.x[1], corners.x[2], corners.x[3]});
    const auto [top, bottom] = std::minmax({corners.y[0], corners.y[1], corners.y[2], corners.y[3]});
    // Tested before RunFor, which would otherwise widen a run's box or open a run for a quad that
    // is never added.
    if (!ShowsScaledBox(left, top, right, bottom)) return;
    Run& run = RunFor(glTexture, left, top, right, bottom);
    const float u[4] = {rect.left, rect.right, rect.right, rect.left};
    const float v[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
    for (int corner = 0; corner < 4; ++corner) {
        run.vertices.push_back({corners.x[corner], corners.y[corner], u[corner], v[corner], color_});
    }
}

void QuadBatch::Flush() {
    for (size_t index = 0; index < runCount_; ++index) {
        Run& run = runs_[index];
        if (run.vertices.empty()) continue;
        texture_ = run.texture;
        // Swapping hands over the vertices without copying, and swapping back returns the
        // allocation to the run for reuse.
        vertices_.swap(run.vertices);
        DrawPending();
        vertices_.swap(run.vertices);
        run.vertices.clear();
    }
    runCount_ = 0;
}

// Expects left <= right and top <= bottom. The box is compared with coordinates that are already
// scaled, so pushed scales do not move it.
void QuadBatch::SetVisibleBox(float left, float top, float right, float bottom) {
    visibleLeft_ = left;
    visibleTop_ = top;
    visibleRight_ = right;
    visibleBottom_ = bottom;
    culling_ = true;
}

void QuadBatch::ClearVisibleBox() { culling_ = false; }

bool QuadBatch::IsVisible(float left, float top, float right, float bottom) const {
    if (!culling_) return true;
    // A scale below 0 turns the box over: the scaled corners are ordered again, as AddQuad does.
    // The list form returns its pair by value: the two-argument form would hand back references to
    // the scaled values, gone at the end of the line.
    const auto [scaledLeft, scaledRight] = std::minmax({ScaledX(left), ScaledX(right)});
    const auto [scaledTop, scaledBottom] = std::minmax({ScaledY(top), ScaledY(bottom)});
    return ShowsScaledBox(scaledLeft, scaledTop, scaledRight, scaledBottom);
}

// A box that merely touches the edge still counts as visible: with visibleLeft_ at 0, a right edge
// of 0 is kept and one of -1 is dropped.
bool QuadBatch::ShowsScaledBox(float left, float top, float right, float bottom) const {
    return !culling_ ||
           !(right < visibleLeft_ || left > visibleRight_ || bottom < visibleTop_ || top > visibleBottom_);
}

// Pushed scales go too, so a later PopScale finds nothing to restore. Colour, blend factors and
// draw counts stay.
void QuadBatch::Discard() {
    for (size_t index = 0; index < runCount_; ++index) runs_[index].vertices.clear();
    runCount_ = 0;
    texture_ = 0;
    scale_ = {};
    pushedScales_.clear();
    ClearVisibleBox();
}

// Needs at least one quad in vertices_, which Flush ensures by skipping empty runs. Counting and
// recording come before the rasterizing check, so they work without GL drawing.
void QuadBatch::DrawPending() {
    ++drawCalls_;
    if (std::find(drawnTextures_.begin(), drawnTextures_.end(), texture_) == drawnTextures_.end()) {
        drawnTextures_.push_back(texture_);
    }
    if (record_ != nullptr) {
        for (size_t quad = 0; quad + 3 < vertices_.size(); quad += 4) {
            const Vertex* corner = &vertices_[quad];
            // The count was already raised, so the first call is numbered 0. The centre is the
            // midpoint of the opposite corners 0 and 2.
            record_->push_back({drawCalls_ - 1, texture_, (corner[0].u + corner[2].u) * 0.5f,
                                (corner[0].v + corner[2].v) * 0.5f, (corner[0].x + corner[2].x) * 0.5f,
                                (corner[0].y + corner[2].y) * 0.5f, corner[0].color});
        }
    }
    if (!rasterizing_) return;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(blendSource_, blendDestination_);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const GLsizei stride = sizeof(Vertex);
    // The pointers refer to vertices_ itself, which must stay unchanged until glDrawElements
    // returns.
    glVertexPointer(2, GL_FLOAT, stride, &vertices_[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices_[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices_[0].color);
    // Four vertices make six indices, so 12 vertices draw 18. RunFor's cap on a run keeps this
    // within indices_.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   indices_.data());
}

void DrawTextureQuad(int glTexture, int x, int y, int width, int height, const TexRect& rect) {
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const auto right = static_cast<float>(x + width);
    const auto bottom = static_cast<float>(y + height);
    QuadBatch::Get().AddQuad(glTexture, {{left, right, right, left}, {top, top, bottom, bottom}}, rect);
}

void FlushQuadBatch() { QuadBatch::Get().Flush(); }

void SetDrawColor(uint32_t rgba) { QuadBatch::Get().SetColor(rgba); }

uint32_t GetDrawColor() { return QuadBatch::Get().GetColor(); }
