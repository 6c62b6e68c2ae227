#include "support/GoldenImage.h"

#include <cstdlib>
#include <filesystem>

#include "support/TempFolders.h"

::testing::AssertionResult MatchesGoldenImage(const RgbaImage& frame, const std::string& fixtureName) {
    const std::string golden = FixturePath(fixtureName);
    if (frame.Empty()) return ::testing::AssertionFailure() << "no frame to compare with " << golden;
    if (std::getenv("DT_UPDATE_GOLDEN") != nullptr && !SaveImagePng(frame, golden))
        return ::testing::AssertionFailure() << "could not rewrite " << golden;
    const std::string bytes = ReadWholeFile(golden);
    if (bytes.empty()) return ::testing::AssertionFailure() << "missing golden image " << golden;
    const RgbaImage expected = DecodeImage(bytes, golden);
    if (expected.width == frame.width && expected.height == frame.height && expected.pixels == frame.pixels)
        return ::testing::AssertionSuccess();
    const std::string actual =
        BuildPath(std::filesystem::path(fixtureName).stem().string() + "_actual.png");
    SaveImagePng(frame, actual);
    return ::testing::AssertionFailure()
           << "the frame (" << frame.width << "x" << frame.height << ") differs from " << golden << " ("
           << expected.width << "x" << expected.height << "); see " << actual;
}
