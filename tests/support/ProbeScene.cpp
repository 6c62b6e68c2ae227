#include "support/ProbeScene.h"

#include <memory>
#include <set>

#include "UI/SceneManager.h"

ProbeScene::ProbeScene(std::string_view name, Build build) : Scene(name), build_(std::move(build)) {}

namespace {
std::set<std::string, std::less<>>& ProbeNames() {
    static std::set<std::string, std::less<>> names;
    return names;
}
}  // namespace

void ProbeScene::Register(const std::string& name, Build build) {
    ProbeNames().insert(name);
    SceneManager::RegisterScene(name, [name, build] { return std::make_unique<ProbeScene>(name, build); });
}

bool ProbeScene::IsProbe(std::string_view name) { return ProbeNames().contains(name); }

void ProbeScene::OnInit() {
    if (build_) build_(*this);
}

int32_t ProbeScene::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    messages.push_back(name + ":" + std::to_string(event));
    return 1;
}
