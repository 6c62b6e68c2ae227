// The sample bundle's museum as a player meets it: every chapter reward can be reached with the
// chapter's own entries, and every entry's dragon has a picture for each part it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "support/TempFolders.h"

namespace {

// Both tests only read the tables loaded here, straight from the source assets; no server or town
// takes part.
class MuseumSample : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(store_.Init());
        // With no entries the picture test would loop over nothing and pass, so an empty table
        // stops the test before its body runs.
        ASSERT_FALSE(store_.museums.empty());
    }

    DataManager store_;
};

TEST_F(MuseumSample, EveryChapterRewardAsksNoMoreClearsThanTheChapterHasEntries) {
    for (const auto& [chapterId, chapter] : store_.museumChapters) {
        int entries = 0;
        for (const auto& [museumId, entry] : store_.museums) entries += entry.chapter_id == chapterId ? 1 : 0;
        for (const auto& [key, reward] : chapter.rewards) {
            // Equality passes: with three entries a reward at 3 clears can be reached, while one
            // at 4 never could.
            EXPECT_LE(reward.clear_count, entries)
                << "chapter " << chapterId << " pays at " << reward.clear_count << " clears of " << entries;
        }
    }
}

TEST_F(MuseumSample, EveryEntrysDragonHasAPictureForEachPartItShows) {
    for (const auto& [museumId, entry] : store_.museums) {
        const std::string set = museum_look::SpriteSetFor(entry.dragon_is_hatchling, entry.dragon_race);
        // The position in display_costume is the part number, and it helps choose both the sprite
        // kind and the file name.
        for (int part = 0; part < static_cast<int>(entry.display_costume.size()); ++part) {
            const std::string file = SpriteResourceManager::PartFileName(
                SpriteResourceManager::KindOfSet(set, part), part, entry.display_costume[part], ".xml");
            // Only the file's existence is checked, not its content; a miss doesn't end the loop,
            // so one run names every absent picture.
            EXPECT_TRUE(std::filesystem::exists(SourceAssetsFolder() + "/" + file))
                << entry.dragon_name << " (" << museumId << ") part " << part << ": " << file;
        }
    }
}

}  // namespace
