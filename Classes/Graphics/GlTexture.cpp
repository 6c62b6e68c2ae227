#include "Graphics/GlTexture.h"

#include <GLES/gl.h>

#include <cstring>

#include "App/Log.h"
#include "Graphics/QuadBatch.h"

GlTexture::~GlTexture() { Release(); }

bool GlTexture::CreateName() {
    Release();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        LogPrintf("Texture error : %s - no GL texture name\n", sourceName_.c_str());
        return false;
    }
    glName_ = name;
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

bool GlTexture::Upload(const RgbaImage& image) {
    if (image.Empty() || !CreateName()) {
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    opaque_ = HasOnlyOpaquePixels(image);
    alphaMask_.reset(opaque_ ? nullptr
                             : static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width_) * height_)));
    CopyAlpha(image, 0, 0);
    return true;
}

bool GlTexture::Allocate(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide || !CreateName()) {
        return false;
    }
    width_ = width;
    height_ = height;
    // No client image: what lies between the pictures is never sampled (each picture carries a
    // border repeating its edge), so the driver's storage needs no clearing, and a full-size zero
    // image would cost as much memory again as the page itself while it is copied.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Cleared: what lies between the pictures is transparent to hit tests.
    opaque_ = false;
    alphaMask_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 1)));
    return true;
}

bool GlTexture::CanCreate() {
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return false;
    glDeleteTextures(1, &name);
    return true;
}

void GlTexture::UploadPart(const RgbaImage& image, int x, int y) {
    if (!IsLoaded() || image.Empty() || x < 0 || y < 0 || x + image.width > width_ ||
        y + image.height > height_) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    if (opaque_ && !HasOnlyOpaquePixels(image)) {
        // Transparent texels on an opaque picture: from now on it needs its mask, opaque elsewhere.
        const size_t bytes = static_cast<size_t>(width_) * height_;
        alphaMask_.reset(static_cast<uint8_t*>(std::malloc(bytes)));
        if (alphaMask_) std::memset(alphaMask_.get(), 0xFF, bytes);
        opaque_ = false;
    }
    CopyAlpha(image, x, y);
}

bool GlTexture::HasOnlyOpaquePixels(const RgbaImage& image) {
    for (size_t at = 3; at < image.pixels.size(); at += 4) {
        if (image.pixels[at] != 0xFF) return false;
    }
    return !image.pixels.empty();
}

void GlTexture::CopyAlpha(const RgbaImage& image, int x, int y) {
    if (!alphaMask_) return;  // no memory for the mask: hit tests find the texture empty
    for (int row = 0; row < image.height; ++row) {
        const uint8_t* source = image.Row(row);
        uint8_t* target = alphaMask_.get() + static_cast<size_t>(y + row) * width_ + x;
        for (int column = 0; column < image.width; ++column) {
            target[column] = source[column * 4 + 3];
        }
    }
}

std::span<const uint8_t> GlTexture::AlphaMask() const {
    return {alphaMask_.get(), alphaMask_ ? static_cast<size_t>(width_) * height_ : 0};
}

void GlTexture::Release() {
    if (glName_ != 0) {
        // Quads already queued may use this texture: draw them before the name is reused.
        FlushQuadBatch();
        GLuint name = glName_;
        glDeleteTextures(1, &name);
        glName_ = 0;
    }
    alphaMask_.reset();
    opaque_ = false;
}
