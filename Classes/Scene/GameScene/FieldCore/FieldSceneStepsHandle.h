#pragma once
// The field scene's steps (FieldSceneSteps) as a part made in a stage holds them: the scene binds the
// handle once its last stage is made, so a part's making cannot take a step through parts not made
// yet. A step taken through an unbound handle is a programmer error.
#include <cassert>

#include "Scene/GameScene/FieldCore/FieldSceneSteps.h"

class FieldSceneStepsHandle {
public:
    FieldSceneSteps& operator()() const {
        assert(steps_ != nullptr && "a field step taken before the field's last stage was made");
        return *steps_;
    }
    void Bind(FieldSceneSteps& steps) { steps_ = &steps; }

private:
    FieldSceneSteps* steps_ = nullptr;
};
