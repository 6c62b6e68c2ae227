// Everything the templates, the master tables and the code name is in the sample bundle: pictures,
// sprite sets, the shared effect's motions, sounds, music and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Data/BundleReferences.h"
#include "support/TempFolders.h"

namespace {
namespace fs = std::filesystem;

TEST(BundleReferencesTest, TheSampleBundleHoldsEverythingTheGameNames) {
    const BundleReferences references(SourceAssetsFolder(), SourcePath("Classes"));
    // Had the collectors found nothing, Missing would be empty too and the next check would pass;
    // this floor rules that out.
    EXPECT_GT(references.All().size(), 500u) << "the templates, tables and code were read";
    // Comparing with an empty list, not testing empty(), makes a failure print the missing names
    // with their sources.
    EXPECT_EQ(references.Missing(), std::vector<std::string>{});
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before
// BundleReferences reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle of one of each kind, half of them present: what is missing is listed, and only that.
TEST(BundleReferencesTest, ListsWhatASmallBundleLacks) {
    TempFolders folders;
    const fs::path assets = fs::path(folders.Documents()) / "assets";
    const fs::path classes = fs::path(folders.Documents()) / "Classes";
    WriteFile(assets / "lang.csv", "key,zh-Hans\nSceneA.0001,有\n");
    WriteFile(
        assets / "UITemplate.json",
        R"({"T": [{"name": "a", "image": "ui_here", "children": [{"name": "b", "image": "gone"},)"
        R"( {"name": "c", "textKey": "SceneA.0002", "sound": "Sound_UI_001"}, {"name": "d", "sprite": "fx"}]}]})");
    WriteFile(assets / "UIToolTemplate.json", "{}");
    // The template asks for "ui_here", which is found only once the "ui\" prefix is added to it.
    WriteFile(assets / "ui.xml",
              R"(<atlases><textures FILE="s.png"><image NAME="ui\ui_here" X="0"/></textures></atlases>)");
    // There is no fx.xml or fx_Export.xml, so "fx" has to resolve through its part file.
    WriteFile(assets / "fx_00_000.xml", "<Resource/>");
    WriteFile(assets / "effect_general_Export.xml", R"(<Resource><Motion NAME="box_wood"/></Resource>)");
    WriteFile(assets / "Sound_UI_002.caf", "caff");
    // Answers two spellings: "sub/p" from the table, which gains ".png", and "sub\p.png" from the
    // code.
    WriteFile(assets / "sub" / "p.png", "png");
    // In this table the sprite column names effect motions: box_wood is in the effect file above,
    // box_gold is not.
    WriteFile(assets / "master_usable_item.csv",
              "usable_item_id;image;sprite\n1;sub/p;box_wood\n2;item/none;box_gold\n");
    WriteFile(assets / "mission_battle_enemy_client.csv",
              "enemy_id;snd_hit;snd_bgm\n1;Sound_UI_002;battle_bgm\n");
    WriteFile(classes / "Scene" / "A.cpp",
              "// PlaySound(\"Sound_UI_099\") in a comment is not asked for\n"
              "void A() { PlaySound(\"Sound_UI_002\"); GetText(\"SceneA\", 1); GetText(\"SceneA\", 3);\n"
              "  Show(\"2_icon\\\\none.png\"); Show(\"sub\\\\p.png\"); }\n");
    // Lies outside Scene/ and UI/, so its picture name must not appear among the missing.
    WriteFile(classes / "Platform" / "B.cpp", "const char* kOwnFile = \"written_here.png\";\n");
    const BundleReferences references(assets.string(), classes.string());
    // The expected lines stand in byte order, as the set returns them, so "2_icon" comes before
    // "gone"; a new entry must be put in its sorted place.
    EXPECT_EQ(references.Missing(), (std::vector<std::string>{
                                        "effect motion box_gold (master_usable_item.csv sprite)",
                                        "music battle_bgm (mission_battle_enemy_client.csv snd_bgm)",
                                        "picture 2_icon\\none.png (Scene/A.cpp)",
                                        "picture gone (UITemplate.json image)",
                                        "picture item/none (master_usable_item.csv image)",
                                        "sound Sound_UI_001 (UITemplate.json sound)",
                                        "text SceneA.0002 (UITemplate.json textKey)",
                                        "text SceneA.0003 (Scene/A.cpp)",
                                    }));
}

}  // namespace
