#include "Graphics/QuadBatch.h"

#include <GLES/gl.h>

#include <cstddef>

QuadBatch& QuadBatch::Get() {
    static QuadBatch batch;
    return batch;
}

QuadBatch::QuadBatch() {
    // The index pattern never changes, so it is built once for the largest batch.
    indices_.reserve(static_cast<size_t>(kMaxQuads) * 6);
    for (int quad = 0; quad < kMaxQuads; ++quad) {
        const auto base = static_cast<uint16_t>(quad * 4);
        for (uint16_t offset : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(static_cast<uint16_t>(base + offset));
        }
    }
    vertices_.reserve(4096);
}

void QuadBatch::AddQuad(int glTexture, const QuadCorners& corners, const TexRect& rect) {
    if (glTexture <= 0) {
        return;
    }
    if (glTexture != texture_ || PendingQuads() >= kMaxQuads) {
        Flush();
        texture_ = glTexture;
    }
    const float u[4] = {rect.left, rect.right, rect.right, rect.left};
    const float v[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
    for (int corner = 0; corner < 4; ++corner) {
        vertices_.push_back({corners.x[corner], corners.y[corner], u[corner], v[corner], color_});
    }
}

void QuadBatch::Flush() {
    if (vertices_.empty()) {
        return;
    }
    DrawPending();
    vertices_.clear();
}

void QuadBatch::Discard() {
    vertices_.clear();
    texture_ = 0;
}

void QuadBatch::DrawPending() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const GLsizei stride = sizeof(Vertex);
    glVertexPointer(2, GL_FLOAT, stride, &vertices_[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices_[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices_[0].color);
    glDrawElements(GL_TRIANGLES, PendingQuads() * 6, GL_UNSIGNED_SHORT, indices_.data());
    ++drawCalls_;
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
