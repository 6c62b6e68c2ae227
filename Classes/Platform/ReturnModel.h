#pragma once
// Base of the platform layer's result records; the login never sets these.
#include <cstdint>
#include <string>

struct ReturnModel {
    int32_t returnCode = 0;
    std::string returnMessage;
};
