#pragma once
// Compares a rendered frame with a committed PNG under tests/fixtures/. llvmpipe renders
// pixel-exactly, so every pixel must match. With DT_UPDATE_GOLDEN set the golden is rewritten from
// the frame first (look at it before committing); on a difference the frame is written to
// build/<golden's file name without .png>_actual.png for a look.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/RgbaImage.h"

::testing::AssertionResult MatchesGoldenImage(const RgbaImage& frame, const std::string& fixtureName);
