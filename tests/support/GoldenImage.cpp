#include "support/GoldenImage.h"

#include <cstdlib>
#include <filesystem>

#include "support/TempFolders.h"

namespace {
// The same picture sampled from another texture page (which pages a bundle fills depends on what
// earlier tests of the process loaded) can round one step differently; a layout, text or picture
// fault changes far more than that.
constexpr int kGoldenChannelSlack = 2;

bool SamePixelsWithinSlack(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (delta > kGoldenChannelSlack || delta < -kGoldenChannelSlack) return false;
    }
    return true;
}
}  // namespace

::testing::AssertionResult MatchesGoldenImage(const RgbaImage& frame, const std::string& fixtureName) {
    const std::string golden = FixturePath(fixtureName);
    if (frame.Empty()) return ::testing::AssertionFailure() << "no frame to compare with " << golden;
    if (std::getenv("DT_UPDATE_GOLDEN") != nullptr && !SaveImagePng(frame, golden))
        return ::testing::AssertionFailure() << "could not rewrite " << golden;
    const std::string bytes = ReadWholeFile(golden);
    if (bytes.empty()) return ::testing::AssertionFailure() << "missing golden image " << golden;
    const RgbaImage expected = DecodeImage(bytes, golden);
    if (expected.width == frame.width && expected.height == frame.height &&
        SamePixelsWithinSlack(expected.pixels, frame.pixels))
        return ::testing::AssertionSuccess();
    const std::string actual = BuildPath(std::filesystem::path(fixtureName).stem().string() + "_actual.png");
    SaveImagePng(frame, actual);
    return ::testing::AssertionFailure()
           << "the frame (" << frame.width << "x" << frame.height << ") differs from " << golden << " ("
           << expected.width << "x" << expected.height << "); see " << actual;
}
