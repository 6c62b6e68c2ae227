#pragma once
// One scene object reachable before and after the scene manager owns it: Get() makes a held
// instance when none exists yet, the scene's factory hands that instance over, and the scene's
// constructor and destructor attach and detach it. Scenes whose members other subsystems write
// before the scene manager is up (tests, start-up) use it.
#include <memory>

#include "UI/Scene.h"

template <class T>
class SingleSceneInstance {
public:
    static T& Get() {
        if (Current() == nullptr) Held() = std::make_unique<T>();
        return *Current();
    }
    // For the scene factory: the held instance, or a new one when there is none or the scene
    // manager already owns the current one (a second start-up without a shutdown in between).
    static std::unique_ptr<Scene> Take() {
        if (Current() == nullptr || !Held()) return std::make_unique<T>();
        return std::move(Held());
    }
    static void Attach(T* scene) { Current() = scene; }
    static void Detach(const T* scene) {
        if (Current() == scene) Current() = nullptr;
    }

private:
    static std::unique_ptr<T>& Held() {
        static std::unique_ptr<T> held;
        return held;
    }
    static T*& Current() {
        static T* current = nullptr;
        return current;
    }
};
