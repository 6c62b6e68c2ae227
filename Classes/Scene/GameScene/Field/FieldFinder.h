#pragma once
// How the field's own parts that outlive any one field scene (its reply handlers, the tutorial's
// arrow hider, the town screen calls) find the field: the registration hands them the lookups, so
// they name no global of the scene's. A reply may come before the field is made or after it is
// gone, so each call site picks the lookup it needs.
class SceneMainField;

struct FieldFinder {
    // The field the scene manager holds, or null before its start-up; never makes it. For what is
    // done only while the field is there.
    SceneMainField* (*held)();
    // The field, made on first use as a screen opened over it expects. For what must reach the
    // field even before its start-up.
    SceneMainField& (*field)();
};
