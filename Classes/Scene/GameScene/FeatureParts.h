#pragma once
// What a feature folder's registration installs. The screens, reply handlers and other start-up
// wiring go in on each start-up; the account hooks (login reply parts, account forgetters, notice
// observers) once a process, since a second start-up keeps the hooks of the first. Test programs and
// the fuzzer ask for the hooks alone, so that they forget an account as the game does. A folder
// whose screens, replies or hooks reach the town field is handed, beside these, the views of the
// field its registration names.

struct FeatureParts {
    bool screens = true;
    bool accountHooks = true;
};
