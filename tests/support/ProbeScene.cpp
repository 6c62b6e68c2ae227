#include "support/ProbeScene.h"

#include <memory>

#include "UI/SceneManager.h"

ProbeScene::ProbeScene(std::string_view name, Build build) : Scene(name), build_(std::move(build)) {}

void ProbeScene::Register(const std::string& name, Build build) {
    SceneManager::RegisterScene(name, [name, build] { return std::make_unique<ProbeScene>(name, build); });
}

void ProbeScene::OnInit() {
    if (build_) build_(*this);
}

int32_t ProbeScene::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    messages.push_back(name + ":" + std::to_string(event));
    return 1;
}
