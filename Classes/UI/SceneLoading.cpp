/*
 * Runs the overlay's two timers from the moment OnInit stores the steady time. OnUpdate reveals
 * the images once delayMs has passed and, while armed, moves on to "MainField" after the visit
 * wait.
 */
#include "UI/SceneLoading.h"

#include "App/Clock.h"
#include "UI/SceneManager.h"

namespace {
std::function<int64_t()>& VisitWaitSource() {
    static std::function<int64_t()> source;
    return source;
}
}  // namespace

SceneLoading::SceneLoading() : Scene(kName) {}

void SceneLoading::SetVisitWaitSource(std::function<int64_t()> source) {
    VisitWaitSource() = std::move(source);
}

void SceneLoading::OnInit() {
    initTimeMs_ = GetSteadyTimeMs();
    SceneManager::Get().BuildUITemplate(visit ? "LoadingVisit" : "Loading", this);
    // Comes after the build because it switches the children that exist now. With delayMs 500 they
    // start hidden, and the first update at 500 ms or later shows them.
    SetImagesShown(delayMs <= 0);
}

void SceneLoading::OnRelease() {
    Scene::OnRelease();
    delayMs = 0;
    visit = false;
    imagesShown_ = false;
}

void SceneLoading::SetImagesShown(bool shown) {
    imagesShown_ = shown;
    std::vector<UIElement*> children;
    GetChildren(children);
    for (UIElement* child : children) child->SetRender(shown);
}

void SceneLoading::OnUpdate() {
    const int64_t elapsed = GetSteadyTimeMs() - initTimeMs_;
    if (!imagesShown_ && elapsed >= delayMs) SetImagesShown(true);
    if (!armed) return;
    const auto& source = VisitWaitSource();
    const int64_t wait = source ? source() : 0;
    if (elapsed >= wait) {
        // Cleared first so that later updates don't queue the replacement again.
        armed = false;
        SceneManager::Get().ReplaceScene("MainField");
    }
}

int32_t SceneLoading::OnTouch(int32_t /*touchId*/, UIPoint /*point*/, int32_t /*phase*/, int32_t /*travel*/) {
    return 1;
}
