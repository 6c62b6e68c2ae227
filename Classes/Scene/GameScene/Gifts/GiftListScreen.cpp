/*
 * Builds a list scene from the UI template named like the scene, and makes replacement scroll
 * panels from that same template.
 */
#include "Scene/GameScene/Gifts/GiftListScreen.h"

#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace gift_list_screen {

void BuildFrame(Scene& scene, std::string_view sampleUnit) {
    SceneManager& manager = SceneManager::Get();
    scene.AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(scene.GetName(), &scene);
    // Must follow the template build, which brings in the sample; a missing sample is skipped.
    if (UIElement* sample = scene.GetChild(sampleUnit)) sample->SetRender(false);
}

std::unique_ptr<UIElement> FreshListPanel(Scene& scene, std::string_view panel, UIScrollablePanel*& list) {
    scene.RemoveChild(panel);
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(scene.GetName(), panel);
    // `list` only borrows from the returned element, so it dangles once that element is destroyed.
    list = dynamic_cast<UIScrollablePanel*>(made.get());
    if (list != nullptr) list->SetContentBounds(0, 0, 0, 0);
    return made;
}

}  // namespace gift_list_screen
