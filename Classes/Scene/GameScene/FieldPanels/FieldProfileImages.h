#pragma once
// Profile pictures on the town field: which pictures the field asks for, and where an announced
// picture goes (the HUD, the visited town's name plate, the friend and visitor units, the portrait
// kept on a field object).
#include <cstdint>
#include <string>

#include "Scene/GameScene/FieldCore/ProfileImagesView.h"

class FieldFriendList;
class FieldSubPanelSlots;
class FieldVisitorList;

class FieldProfileImages final : public ProfileImagesView {
public:
    FieldProfileImages(FieldSubPanelSlots& slots, const FieldFriendList& friends,
                       const FieldVisitorList& visitors)
        : slots_(slots), friends_(friends), visitors_(visitors) {}

    // Asks for the pictures of the town on show and its helpers or mating partners, the player's
    // own, and every friend's and visitor's.
    void LoadFriendProfileImages() const override;
    // A picture arrived (the field is on show): it goes wherever the account is shown; a tag
    // other than -1 names the field object that keeps it.
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) const;

private:
    FieldSubPanelSlots& slots_;
    const FieldFriendList& friends_;
    const FieldVisitorList& visitors_;
};
