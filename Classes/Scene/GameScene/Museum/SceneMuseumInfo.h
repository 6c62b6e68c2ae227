#pragma once
// The museum's information screen ("MuseumInfo"). Here only the laboratory whose cool-down it
// offers to end with cash: the field writes its object number before opening the museum, and the
// field's answer to that offer reads it.
#include <cstdint>

class SceneMuseumInfo {
public:
    static SceneMuseumInfo& Get() {
        static SceneMuseumInfo instance;
        return instance;
    }

    int32_t labObjectNo = -1;  // -1: no laboratory to offer
};
