// Every picture the sample bundle names must be there: the UI templates' images after the start-up
// preload, and the master tables' pictures and sprites through the lookups the screens use.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/CsvTableReader.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

// How a screen turns a table's text into a picture.
enum class Lookup {
    Picture,         // the text is the picture's name
    PictureWithPng,  // the screen appends ".png"
    PngPicture,      // only texts containing "png" name a picture (the others are object ids)
    Sprite,          // an exported sprite "<text>_Export.xml" or a layered part-sprite set
    EffectMotion,    // a motion of the sprite set "effect_general"
};

struct TableColumn {
    const char* file;
    const char* column;
    Lookup lookup;
};

const TableColumn kTableImages[] = {
    {"master_billing_item.csv", "gift_icon", Lookup::PictureWithPng},
    {"master_collection_item.csv", "image", Lookup::Picture},
    {"master_dragon_ball.csv", "image", Lookup::Picture},
    {"master_friend_npc_client.csv", "image", Lookup::Picture},
    {"master_friend_npc_client.csv", "large_image", Lookup::Picture},
    {"master_friend_npc_client.csv", "balloon_image", Lookup::Picture},
    {"master_quest_client.csv", "condition1_image", Lookup::PngPicture},
    {"master_quest_client.csv", "condition2_image", Lookup::PngPicture},
    {"master_quest_npc_client.csv", "talk_portrait", Lookup::Picture},
    {"master_quest_npc_client.csv", "icon", Lookup::Picture},
    {"master_quest_npc_client.csv", "disable_icon", Lookup::Picture},
    {"master_shop.csv", "image", Lookup::PictureWithPng},
    {"master_shop.csv", "sprite", Lookup::Sprite},
    {"master_usable_item.csv", "image", Lookup::PictureWithPng},
    {"master_usable_item.csv", "sprite", Lookup::EffectMotion},
    {"mission_battle_enemy_client.csv", "sprite", Lookup::Sprite},
    {"mission_battle_enemy_client.csv", "sprite_spectator", Lookup::Sprite},
    {"mission_battle_enemy_client.csv", "bg_image", Lookup::PictureWithPng},
    {"master_sprite_touch_area.csv", "sprite_key", Lookup::Sprite},
};

// The town field's art comes with the town field; until then its pictures may be missing, wherever
// a table names them. A column whose pictures all resolve must leave this list.
const TableColumn kExpectedLater[] = {
    {"master_field_object.csv", "image", Lookup::Picture},
    {"master_field_object.csv", "image_for_inven", Lookup::PictureWithPng},
    {"master_field_object.csv", "image_flip", Lookup::Picture},
    {"master_field_object.csv", "sprite", Lookup::Sprite},
    {"master_field_object_layer.csv", "land_image_name", Lookup::PictureWithPng},
    {"master_npc_template.csv", "sprite", Lookup::Sprite},
};

const char* const kJsonFiles[] = {"UITemplate.json", "UIToolTemplate.json", "Animations.json",
                                  "Tutorial.json"};

void CollectImageNames(const cJSON* node, std::set<std::string>& names) {
    for (const cJSON* child = node != nullptr ? node->child : nullptr; child != nullptr;
         child = child->next) {
        if (child->string != nullptr && std::string(child->string) == "image" && cJSON_IsString(child)) {
            names.insert(child->valuestring);
        }
        CollectImageNames(child, names);
    }
}

// The non-empty texts of one column, read with the tables' own reader.
std::vector<std::string> ColumnTexts(const TableColumn& where) {
    std::vector<std::string> texts;
    FileDataPtr file = LoadResourceFile(where.file);
    if (!file) {
        ADD_FAILURE() << "missing table " << where.file;
        return texts;
    }
    CsvTableReader reader(file->view(), QuoteRule::NextQuote, std::vector<std::string>{where.column});
    while (reader.NextLine()) {
        reader.ForEachField([&](int32_t, std::string_view text) {
            if (!text.empty()) texts.emplace_back(text);
        });
    }
    return texts;
}

// The lookup the screens use: a loaded piece, else the texture set named by the folder (or the
// single image), as TextureManager::GetSpriteTexture loads it.
bool PictureResolves(const std::string& name) {
    return TextureManager::GetTexture(name) != nullptr || TextureManager::GetSpriteTexture(name) != nullptr;
}

bool SpriteResolves(const std::string& name) {
    SpriteResourceManager& sprites = SpriteResourceManager::Get();
    return sprites.LoadSpriteXml(name + "_Export.xml", name) || sprites.GetPartSprite(0, 0, name) != nullptr;
}

// Whether the text resolves; texts that name no picture count as resolved.
bool Resolves(const std::string& text, Lookup lookup) {
    switch (lookup) {
        case Lookup::Picture:
            return PictureResolves(text);
        case Lookup::PictureWithPng:
            return PictureResolves(text + ".png");
        case Lookup::PngPicture:
            return text.find("png") == std::string::npos || PictureResolves(text);
        case Lookup::Sprite:
            return SpriteResolves(text);
        case Lookup::EffectMotion:
            return SpriteResolves("effect_general") &&
                   SpriteResourceManager::Get().HasMotion("effect_general", text);
    }
    return false;
}

class BundleImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    TempFolders folders_;  // empty Caches and Documents: only the bundle is read
};

TEST_F(BundleImagesTest, EveryTemplateImageIsLoadedByTheStartupPreload) {
    std::set<std::string> names;
    for (const char* file : kJsonFiles) {
        PropertyTree tree;
        ASSERT_TRUE(tree.LoadFile(file)) << file;
        CollectImageNames(tree.Node(), names);
    }
    ASSERT_GE(names.size(), 10u) << "the templates' images were not found in the files";
    PreloadStartupImages();
    for (const std::string& name : names) {
        const RC_TEXTURE* piece = TextureManager::GetTexture(name);
        EXPECT_TRUE(piece != nullptr && piece->GetGlId() > 0) << name << " does not resolve";
    }
}

TEST_F(BundleImagesTest, EveryTablePictureAndSpriteResolves) {
    std::set<std::string> later;
    for (const TableColumn& column : kExpectedLater) {
        const std::vector<std::string> texts = ColumnTexts(column);
        later.insert(texts.begin(), texts.end());
        bool allResolve = true;
        for (const std::string& text : texts) allResolve = allResolve && Resolves(text, column.lookup);
        EXPECT_FALSE(!texts.empty() && allResolve)
            << column.file << ":" << column.column << " resolves now: take it off the expected-later list";
    }
    for (const TableColumn& column : kTableImages) {
        for (const std::string& text : ColumnTexts(column)) {
            if (later.count(text) == 0) {
                EXPECT_TRUE(Resolves(text, column.lookup))
                    << column.file << ":" << column.column << " " << text;
            }
        }
    }
}

}  // namespace
