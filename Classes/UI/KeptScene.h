#pragma once
// A scene made once for the run that openers reach through Get() before start-up has made the
// registered scenes: Get() then makes the instance, and the scene manager takes it over when it
// creates the scene. The scene's constructor files itself with Keep() and its destructor with
// Forget(), so Get() always answers the instance that lives now.
#include <memory>
#include <string>

#include "UI/SceneManager.h"

template <class T>
class KeptScene {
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

    static void Register(const std::string& name) { SceneManager::RegisterScene(name, &Take); }

    static void Keep(T* scene) { Current() = scene; }
    static void Forget(const T* scene) {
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
