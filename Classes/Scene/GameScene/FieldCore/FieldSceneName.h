#pragma once
// The name the scene manager shows the town field under: screens that go back to the field, or
// name it as a popup's target, need this and nothing else of the field.

inline constexpr const char* kMainFieldSceneName = "MainField";
