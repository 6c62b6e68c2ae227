#pragma once
// Named moments on a paid purchase's road to the server ("saved", "paid", "renamed", "finished",
// "under-way removed", "queued", "deleted"). A test may watch them (and end the process at one) to prove that
// no moment loses a purchase; nothing watches them otherwise.
#include <functional>
#include <string_view>

void SetPurchaseCheckpointObserver(std::function<void(std::string_view step)> observer);
void PurchaseCheckpoint(std::string_view step);
