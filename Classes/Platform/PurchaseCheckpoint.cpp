/*
 * Passes each named step to one optional callback held in a function-local static; while none is
 * set, a checkpoint does nothing.
 */
#include "Platform/PurchaseCheckpoint.h"

#include <utility>

namespace {
std::function<void(std::string_view)>& Observer() {
    static std::function<void(std::string_view)> observer;
    return observer;
}
}  // namespace

void SetPurchaseCheckpointObserver(std::function<void(std::string_view step)> observer) {
    Observer() = std::move(observer);
}

void PurchaseCheckpoint(std::string_view step) {
    if (Observer()) Observer()(step);
}
