#pragma once
// One screen: a panel filed under a unique name by the scene manager, created once at start-up and
// never deleted. Opening loads it (OnInit builds its widgets) and shows it; closing hides and
// unloads it (its widgets are deleted), so OnInit runs at every opening and only the scene's own
// members keep their values across openings.
#include <cstdint>
#include <string>
#include <string_view>

#include "UI/UIPanel.h"

class SceneManager;

class Scene : public UIPanel {
public:
    explicit Scene(std::string_view name);
    ~Scene() override;

    // Touches of the top scene, at screen points; the defaults convert the point to the UI space
    // and offer it to the widgets with phase 0, 1 or 2.
    virtual void OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel);
    virtual void OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel);
    virtual void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel);
    // The mouse wheel turned `notches` away from the player with the pointer at a screen point;
    // only a scene that zooms answers it.
    virtual void OnWheel(UIPoint /*screen*/, float /*notches*/) {}

    virtual void OnSuspend() {}
    virtual void OnResume() {}
    // The command of a popup button addressed to this scene, whether the scene is shown or not.
    virtual void OnPopupResult(const std::string& /*command*/) {}
    // A sprite or widget of this scene finished its animation.
    virtual bool OnAnimationEnd(Drawable* /*animated*/) { return false; }
    // A profile image has been loaded as a texture of that name.
    virtual void OnImageLoaded(int64_t /*account*/, const std::string& /*image*/, int32_t /*tag*/) {}

    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    SceneManager* GetSceneManager() const;

private:
    void DeliverTouch(int32_t touchId, UIPoint screen, int32_t phase, int32_t travel);
};
