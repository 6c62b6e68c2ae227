#pragma once
// The profile pictures the town field shows, as the friend feature's replies ask for them once the
// lists they go on changed. The field's profile pictures implement it; the feature is handed it at
// registration.
class ProfileImagesView {
public:
    // Asks for the pictures of the town on show and its helpers or mating partners, the player's
    // own, and every friend's and visitor's.
    virtual void LoadFriendProfileImages() const = 0;

protected:
    // Not owned through this view.
    ~ProfileImagesView() = default;
};
