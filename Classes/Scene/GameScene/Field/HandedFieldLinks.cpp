/*
 * Gives access to the pointer stored by Keep, checking it on every use so that a reach before Keep
 * logs and aborts.
 */
#include "Scene/GameScene/Field/HandedFieldLinks.h"

#include <cstdlib>

#include "App/Log.h"

const FieldLinks* HandedFieldLinks::operator->() const {
    if (field_ == nullptr) {
        LogPrintf(
            "%s reached the town field before its feature registered: RegisterFeatures hands "
            "it the field's views, and nothing else can stand in for them\n",
            screen_);
        std::abort();
    }
    return field_;
}
