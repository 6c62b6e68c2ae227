#pragma once
// The custom popup kind "SpreadCompletePopup": the outcome of a parts transfer ("1" success, "0"
// failure as its argument) with the base dragon in its present look.
class SpreadCompletePopup {
public:
    static constexpr const char* kKind = "SpreadCompletePopup";
    static void Register();
};
