#pragma once
// One GL texture object and what the engine keeps about it: its size, the file it came from (so a
// released texture can be loaded again) and its alpha mask for exact hit tests. The GL name is
// deleted when the texture is released or destroyed; pieces share the texture through shared_ptr.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "Graphics/RgbaImage.h"

class GlTexture {
public:
    GlTexture() = default;
    explicit GlTexture(std::string sourceName) : sourceName_(std::move(sourceName)) {}
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Uploads the pixels into a new GL texture (replacing any earlier one) and keeps the alpha
    // mask (none for an opaque picture). Needs a current GL context. False when the image is empty or GL
    // refused it.
    bool Upload(const RgbaImage& image);
    // Replaces a rectangle of an uploaded texture (run-time packing).
    void UploadPart(const RgbaImage& image, int x, int y);
    // Allocates a texture of the given size whose texels are undefined until uploaded (texture
    // pages: only the rectangles uploaded into them are ever sampled).
    bool Allocate(int width, int height);
    // True when a texture can be made now (a GL context is current). Without one, decoding a
    // picture only to find that it cannot be placed is wasted work.
    static bool CanCreate();
    // Deletes the GL name; size and source name stay so the texture can be loaded again.
    void Release();

    bool IsLoaded() const { return glName_ != 0; }
    // The GL name, or -1 when released.
    int GlId() const { return glName_ != 0 ? static_cast<int>(glName_) : -1; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& SourceName() const { return sourceName_; }
    // One byte of alpha per pixel, rows top to bottom; empty when not loaded, and for an opaque
    // picture, which keeps no mask.
    std::span<const uint8_t> AlphaMask() const;
    // Whether every texel uploaded is fully opaque (a backdrop): such a texture keeps no mask, and
    // every texel reads as alpha 255.
    bool IsOpaque() const { return opaque_; }

private:
    bool CreateName();
    void CopyAlpha(const RgbaImage& image, int x, int y);
    static bool HasOnlyOpaquePixels(const RgbaImage& image);

    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    unsigned glName_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string sourceName_;
    // From malloc or calloc, not a vector: a vector clears what an image then overwrites whole,
    // and writes all of a page's mask (8 MB for a 4096 x 2048 page), where calloc takes fresh
    // pages that are zero already, so a page's mask costs only the rows its pictures fill.
    std::unique_ptr<uint8_t[], FreeBytes> alphaMask_;
    // A picture with no transparent texel needs no mask to be hit-tested: a screen-sized backdrop's
    // would be a quarter of its texture again, held for the whole run.
    bool opaque_ = false;
};

using GlTexturePtr = std::shared_ptr<GlTexture>;
