// Every picture the sample bundle names must be there: the UI templates' images after the start-up
// preload, the master tables' pictures and sprites through the lookups the screens use, and every
// enemy and dragon costume the tables name drawn whole.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/CsvTableReader.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SpriteLayers.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/FieldPanels/EnemyStand.h"
#include "State/DragonData.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"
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
    {"master_field_object.csv", "image", Lookup::PictureWithPng},
    {"master_field_object.csv", "image_for_inven", Lookup::PictureWithPng},
    {"master_field_object.csv", "image_flip", Lookup::PictureWithPng},
    {"master_field_object.csv", "sprite", Lookup::Sprite},
    {"master_field_object_layer.csv", "land_image_name", Lookup::PictureWithPng},
    {"master_npc_template.csv", "sprite", Lookup::Sprite},
};

// What the town field names in its own code rather than in a table.
const char* const kFieldPictures[] = {
    "sky_01.png", "mountain_01.png", "mountain_02.png", "mountain_03.png", "sky_m_01.png", "sky_m_02.png",
    "rock_01.png", "rock_02.png", "rock_03.png", "rock_04.png", "grass_01.png", "grass_02.png",
    "grass_03.png", "grass_04.png", "alphatex.png", "land_selected.png", "land_selected_02.png",
    "vine_00.png", "cloud_01.png", "cloud_02.png", "top_00.png", "2_main\\grid.png", "2_friend\\picture.png",
    "2_friend\\voro_sample.png",
    // What a reward drop turns into as it reaches its HUD panel.
    "2_main\\ani_coin.png", "2_main\\ani_cash.png", "2_main\\ani_energy.png", "2_main\\ani_meat.png",
    "2_main\\home.png", "2_main\\mainicon_inven.png", "2_main\\mainicon_dragon.png",
    "2_main\\mainicon_lv.png"};

struct SpriteMotion {
    const char* set;
    const char* motion;
};

const SpriteMotion kFieldMotions[] = {
    {"map_skyland", "skyland_00"},         {"effect_general", "leaf_01"},
    {"effect_general", "dragon_levelup2"}, {"effect_general", "dragon_levelup2_dummy"},
    {"western_dragon", "cloud_stand_00"},  {"eastern_dragon", "cloud_stand_00"},
    {"western_hatchling", "stand_00"},     {"eastern_hatchling", "cloud_stand_00"},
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

// Every layer a layered sprite asks for has its part picture (a part not worn is an empty picture),
// and the figure has its standing motion. A sprite set exported whole draws from its first layer.
void ExpectDrawnWhole(const SpriteLayers& layers, const std::string& what) {
    const bool exported = SpriteResourceManager::Get().GetSprite(layers.GetSetName()) != nullptr;
    for (int layer = 0; layer < (exported ? 1 : SpriteLayers::kLayerCount); ++layer) {
        EXPECT_NE(layers.GetLayer(layer), nullptr)
            << what << ": " << layers.GetSetName() << " part " << layer << " is missing";
    }
    EXPECT_GT(layers.GetFrameCount("stand_00"), 0) << what << " has no standing motion";
}

// A dragon of the race and age in the costumes, as the screens put it into a sprite.
void ExpectDragonDrawnWhole(int32_t race, bool hatchling, const CostumeSlots& costume,
                            const std::string& what) {
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    std::copy(costume.begin(), costume.end(), parts.begin());
    SpriteLayers layers;
    layers.SetParts(parts, GetDragonSpriteSet(race, hatchling));
    ExpectDrawnWhole(layers, what);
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
    for (const TableColumn& column : kTableImages) {
        for (const std::string& text : ColumnTexts(column)) {
            EXPECT_TRUE(Resolves(text, column.lookup)) << column.file << ":" << column.column << " " << text;
        }
    }
}

TEST_F(BundleImagesTest, TheTownFieldsOwnPicturesAndMotionsResolve) {
    for (const char* name : kFieldPictures) {
        EXPECT_NE(TextureManager::GetSpriteTexture(name), nullptr) << name;
    }
    // The edit grids are drawn by their UI-prefixed names once the folder's set is loaded.
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("2_main.xml", ""));
    for (const char* name :
         {"ui\\2_main\\grid_00.png", "ui\\2_main\\grid_01.png", "ui\\2_main\\grid_02.png"}) {
        EXPECT_NE(TextureManager::GetTexture(name), nullptr) << name;
    }
    LoadSpriteAnimations();
    for (const SpriteMotion& wanted : kFieldMotions) {
        const MotionSpritePtr sprite = SpriteResourceManager::Get().GetPartSprite(0, 0, wanted.set);
        EXPECT_TRUE(sprite && sprite->HasMotion(wanted.motion)) << wanted.set << " " << wanted.motion;
    }
}

// A connected floor piece shows its land picture named after its same-class neighbours: the land
// image name, then "n", "s", "w", "e" for each side that has one, in that order, then ".png".
TEST_F(BundleImagesTest, EveryNeighbourPictureOfAConnectedFloorPieceResolves) {
    std::set<std::string> connected;  // class ids of placement type 3
    FileDataPtr objects = LoadResourceFile("master_field_object.csv");
    ASSERT_TRUE(objects);
    CsvTableReader classes(objects->view(), QuoteRule::NextQuote,
                           std::vector<std::string>{"master_fobject_id", "overlap"});
    while (classes.NextLine()) {
        std::string id, overlap;
        classes.ForEachField(
            [&](int32_t column, std::string_view text) { (column == 0 ? id : overlap) = text; });
        if (overlap == "3") connected.insert(id);
    }
    ASSERT_FALSE(connected.empty()) << "the sample has a connected floor piece";
    FileDataPtr layers = LoadResourceFile("master_field_object_layer.csv");
    ASSERT_TRUE(layers);
    CsvTableReader lands(layers->view(), QuoteRule::NextQuote,
                         std::vector<std::string>{"master_fobject_id", "land_image_name"});
    int checked = 0;
    while (lands.NextLine()) {
        std::string id, land;
        lands.ForEachField([&](int32_t column, std::string_view text) { (column == 0 ? id : land) = text; });
        if (connected.count(id) == 0) continue;
        for (int sides = 0; sides < 16; ++sides) {
            std::string name = land;
            for (int side = 0; side < 4; ++side) {
                if (sides & (1 << side)) name += "nswe"[side];
            }
            EXPECT_TRUE(PictureResolves(name + ".png")) << name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16 * static_cast<int>(connected.size()));
}

// The mean colour of the lit pixels (any channel above 40) of a box of the frame.
struct MeanColour {
    int red = 0, green = 0, blue = 0, count = 0;
};

MeanColour MeanOfLitPixels(const RgbaImage& frame, int x0, int y0, int size) {
    long sums[3] = {0, 0, 0};
    MeanColour mean;
    for (int y = y0; y < y0 + size && y < frame.height; ++y) {
        for (int x = x0; x < x0 + size && x < frame.width; ++x) {
            const uint8_t* pixel = frame.Row(y) + static_cast<size_t>(x) * 4;
            if (pixel[0] <= 40 && pixel[1] <= 40 && pixel[2] <= 40) continue;
            for (int channel = 0; channel < 3; ++channel) sums[channel] += pixel[channel];
            ++mean.count;
        }
    }
    if (mean.count == 0) return mean;
    mean.red = static_cast<int>(sums[0] / mean.count);
    mean.green = static_cast<int>(sums[1] / mean.count);
    mean.blue = static_cast<int>(sums[2] / mean.count);
    return mean;
}

// A ruby dropped on the field or listed as a reward is pictured in the colour of the HUD's ruby, so
// a player knows which counter it adds to.
TEST_F(BundleImagesTest, TheRubyRewardPictureHasTheHudsRubyColour) {
    PreloadStartupImages();
    const RC_TEXTURE* hud = TextureManager::GetTexture("icon_cash");
    const RC_TEXTURE* reward = TextureManager::GetSpriteTexture("2_icon\\item_reward_3.png");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(reward, nullptr);
    GlTestContext::ClearFrame(0xFF000000u);
    hud->Draw(0, 0);
    reward->Draw(100, 0);
    QuadBatch::Get().Flush();
    const RgbaImage frame = GlTestContext::ReadFrame();
    const MeanColour hudRuby = MeanOfLitPixels(frame, 0, 0, 90);
    const MeanColour rewardRuby = MeanOfLitPixels(frame, 100, 0, 90);
    ASSERT_GT(hudRuby.count, 100);
    ASSERT_GT(rewardRuby.count, 100);
    EXPECT_GT(rewardRuby.red, rewardRuby.blue + 40) << "the reward ruby reads red, not purple";
    EXPECT_NEAR(rewardRuby.red, hudRuby.red, 45);
    EXPECT_NEAR(rewardRuby.green, hudRuby.green, 45);
    EXPECT_NEAR(rewardRuby.blue, hudRuby.blue, 45);
}

// Every enemy of the battle table stands as the enemy list and a quest's condition stand it, and
// every dragon the tables describe (the shop's offers, the treasure boxes' dragons, the museum's
// entries in every costume they take, each dragon ball's breath) is drawn with no part missing.
TEST_F(BundleImagesTest, EveryEnemyAndEveryDragonCostumeTheTablesNameIsDrawnWhole) {
    LoadSpriteAnimations();
    DataManager store;
    store.Init();
    ASSERT_FALSE(store.battleEnemies.empty());
    for (const auto& [id, enemy] : store.battleEnemies) {
        UISpriteBox box;
        StandEnemy(box, enemy);
        ExpectDrawnWhole(box.GetSprite().GetLayers(), "enemy " + std::to_string(id) + " " + enemy.name);
    }
    for (const auto& [id, offer] : store.shopItems) {
        if (offer.object_kind == ShopMasterRecord::kDragonOffer)
            ExpectDragonDrawnWhole(offer.dragon.race, offer.dragon.hatchling, offer.dragon.costume,
                                   "shop " + std::to_string(id));
    }
    for (const auto& [box, groups] : store.treasureBoxRewardGroups) {
        for (const TreasureBoxRewardGroupMasterRecord& group : groups) {
            if (group.kind == OBJECT_KIND_DRAGON)
                ExpectDragonDrawnWhole(group.dragon.race, group.dragon.hatchling, group.dragon.costume,
                                       "treasure box " + std::to_string(box) + " " + group.dragon_name);
        }
    }
    for (const auto& [id, entry] : store.museums) {
        const std::string what = "museum " + std::to_string(id);
        ExpectDragonDrawnWhole(entry.dragon_race, entry.dragon_is_hatchling, entry.display_costume, what);
        for (const auto& [slot, values] : entry.costume_requirements) {
            for (const int32_t value : values) {
                CostumeSlots costume = entry.display_costume;
                costume.at(static_cast<size_t>(slot)) = value;
                ExpectDragonDrawnWhole(entry.dragon_race, entry.dragon_is_hatchling, costume,
                                       what + " slot " + std::to_string(slot) + " " + std::to_string(value));
            }
        }
    }
    for (const auto& [id, ball] : store.dragonBalls) {
        for (const int32_t race : {0, 1}) {
            CostumeSlots costume{};
            costume[9] = ball.breath_costume_index;
            ExpectDragonDrawnWhole(race, false, costume, "ball " + std::to_string(id));
        }
    }
}

// An adult dragon's body is drawn down to its feet: no leg runs into the picture's lower edge, where
// it would end in a straight cut instead of its rounded, outlined foot (seen at the large scales of
// the dragon information and the battle).
TEST_F(BundleImagesTest, AnAdultDragonsBodyPicturesEndInWholeFeet) {
    int bodies = 0;
    for (const auto& file : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with("dragon_00_") || file.path().extension() != ".png") continue;
        const RgbaImage sheet = DecodeImage(ReadWholeFile(file.path().string()), name);
        if (sheet.height <= 1) continue;  // a costume that is not worn
        ++bodies;
        const size_t lastRow = static_cast<size_t>(sheet.height - 1) * static_cast<size_t>(sheet.width) * 4;
        int cut = 0;
        for (size_t x = 0; x < static_cast<size_t>(sheet.width); ++x)
            cut += sheet.pixels[lastRow + x * 4 + 3] > 0;
        EXPECT_EQ(cut, 0) << name << ": the legs run into the picture's lower edge";
    }
    EXPECT_GE(bodies, 2) << "the green and the rust body";
}

}  // namespace

namespace {
// Every dragon object (one with a race and a name) of a reply's tree, wherever it stands.
void CollectDragons(const cJSON* node, std::vector<const cJSON*>& dragons) {
    if (node == nullptr) return;
    if (cJSON_IsObject(node) && cJSON_GetObjectItemCaseSensitive(node, "RACE") != nullptr &&
        cJSON_GetObjectItemCaseSensitive(node, "NAME") != nullptr)
        dragons.push_back(node);
    for (const cJSON* child = node->child; child != nullptr; child = child->next)
        CollectDragons(child, dragons);
}
}  // namespace

// Every dragon of the sample town the local server hands out is drawn with no part missing, as the
// hatchling it is and as the adult it grows into in the same costumes: a part picture the bundle
// lacked was looked for at every start.
TEST_F(BundleImagesTest, EverySampleTownDragonIsDrawnWholeAtEitherAge) {
    LoadSpriteAnimations();
    const std::string path = SourceAssetsFolder() + "/../tools/testserver/data/replies/auth_login.json";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr);
    std::vector<const cJSON*> dragons;
    CollectDragons(root, dragons);
    EXPECT_GE(dragons.size(), 5u);
    for (const cJSON* dragon : dragons) {
        const std::string name = cJSON_GetObjectItemCaseSensitive(dragon, "NAME")->valuestring;
        const int32_t race = cJSON_GetObjectItemCaseSensitive(dragon, "RACE")->valueint;
        CostumeSlots costume{};
        for (size_t slot = 0; slot < costume.size(); ++slot) {
            char key[32];
            std::snprintf(key, sizeof(key), "COSTUME%02zu", slot + 1);
            if (const cJSON* value = cJSON_GetObjectItemCaseSensitive(dragon, key))
                costume[slot] = value->valueint;
        }
        for (const bool hatchling : {true, false})
            ExpectDragonDrawnWhole(race, hatchling, costume,
                                   name + (hatchling ? " as a hatchling" : " grown"));
    }
    cJSON_Delete(root);
}

// A floor piece's shop card pictures the tile the bag shows for it (the grass and the path), not a
// symbol: the two pictures are the same pixels.
TEST_F(BundleImagesTest, AFloorPiecesShopPictureIsTheTileTheBagShows) {
    PreloadStartupImages();
    for (const auto& [shop, bag] : {std::pair{"shop\\item_2025.png", "inven\\obj_1005.png"},
                                    std::pair{"shop\\item_2026.png", "inven\\obj_1006.png"}}) {
        SCOPED_TRACE(shop);
        const RC_TEXTURE* sold = TextureManager::GetSpriteTexture(shop);
        const RC_TEXTURE* held = TextureManager::GetSpriteTexture(bag);
        ASSERT_NE(sold, nullptr);
        ASSERT_NE(held, nullptr);
        GlTestContext::ClearFrame(0xFF000000u);
        sold->Draw(0, 0);
        held->Draw(100, 0);
        QuadBatch::Get().Flush();
        const RgbaImage frame = GlTestContext::ReadFrame();
        int differing = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64 * 4; ++x)
                differing += frame.Row(y)[x] != frame.Row(y)[100 * 4 + x] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
}
