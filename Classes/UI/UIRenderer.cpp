#include "UI/UIRenderer.h"

#include <algorithm>

namespace {
UIRect Intersect(const UIRect& a, const UIRect& b) {
    const int32_t left = std::max(a.x, b.x);
    const int32_t top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
}  // namespace

UIRenderer::ClipScope::ClipScope(const UIRect& rect, bool fullWidth, bool fullHeight) {
    UIRect wanted = rect;
    if (fullWidth) {
        wanted.x = 0;
        wanted.width = screen_.width;
    }
    if (fullHeight) {
        wanted.y = 0;
        wanted.height = screen_.height;
    }
    clips_.push_back(Intersect(wanted, CurrentClip()));
    ApplyClip();
}

UIRenderer::ClipScope::~ClipScope() {
    clips_.pop_back();
    ApplyClip();
}

UIRect UIRenderer::CurrentClip() {
    return clips_.empty() ? UIRect{0, 0, screen_.width, screen_.height} : clips_.back();
}

void UIRenderer::ApplyClip() {}
