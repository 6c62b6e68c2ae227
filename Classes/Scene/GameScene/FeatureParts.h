#pragma once
// What a feature folder's registration installs. The screens, reply handlers and other start-up
// wiring go in on each start-up; the account hooks (login reply parts, account forgetters, notice
// observers) once a process, since a second start-up keeps the hooks of the first. Test programs and
// the fuzzer ask for the hooks alone, so that they forget an account as the game does. The town
// field's views go to every folder, whose screens, replies and hooks reach the field through them.
struct FieldLinks;

struct FeatureParts {
    bool screens = true;
    bool accountHooks = true;
    // Set by RegisterFeatures.
    const FieldLinks* field = nullptr;
};
