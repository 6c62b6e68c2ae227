#pragma once
// The limited discount offer's data, filled by the login reply.
#include <cstdint>
#include <string>

class SceneSpotDiscount {
public:
    static SceneSpotDiscount& Get() {
        static SceneSpotDiscount instance;
        return instance;
    }

    std::string title;
    std::string text;
    int32_t rubyBefore = 0;
    int32_t rubySold = 0;
    std::string storePriceBefore;
    int32_t discountRate = 0;  // percent
    int32_t eventId = 0;
    int32_t eventBillingItemId = 0;
};
