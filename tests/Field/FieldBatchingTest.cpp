// The scaled sample town's frames keep their batching: the home view (also while an NPC says a
// line) and town edit draw within their draw-call budgets, and every picture the field draws lies
// on the field's texture page. New
// content that breaks this (a set the field draws pushed off the page, a picture given a texture
// of its own) fails here with the picture's name, so it can be filed where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/GlyphSheet.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "support/GlTestContext.h"
#include "support/ScaledSampleTown.h"

namespace {

constexpr int kHomeViewDrawCalls = 12;
constexpr int kTownEditDrawCalls = 10;
// An NPC's line is the field's only text at its size; its glyphs lie on the one glyph page all
// text sizes share, so the line costs no texture of its own.
constexpr int kLineFontSize = 16;

struct DrawnFrame {
    int drawCalls = 0;
    std::vector<QuadBatch::DrawnQuad> quads;
};

DrawnFrame DrawRecordedFrame(ScaledSampleTown& town) {
    DrawnFrame frame;
    town.Update();
    QuadBatch::Get().RecordDrawnQuads(&frame.quads);
    town.Draw();
    QuadBatch::Get().RecordDrawnQuads(nullptr);
    frame.drawCalls = QuadBatch::Get().DrawCallCount();
    return frame;
}

// Whether the texture is the glyph page the texts of every size are drawn from.
bool IsGlyphPage(int texture) {
    const auto sheet = SystemFontText::GetSheet(kLineFontSize);
    return sheet != nullptr && sheet->GlId() == texture;
}

std::string PictureName(const QuadBatch::DrawnQuad& quad) {
    const PageSpot spot = TextureManager::FindPagedPicture(quad.texture, quad.u, quad.v);
    if (!spot.name.empty()) return spot.name;
    return IsGlyphPage(quad.texture) ? "glyphs" : "texture " + std::to_string(quad.texture);
}

// Each draw call with its texture and the pictures it drew, for the failure message.
std::string DescribeCalls(const DrawnFrame& frame) {
    std::ostringstream out;
    for (int call = 0; call < frame.drawCalls; ++call) {
        std::set<std::string> pictures;
        int texture = 0;
        for (const QuadBatch::DrawnQuad& quad : frame.quads) {
            if (quad.call != call) continue;
            texture = quad.texture;
            pictures.insert(PictureName(quad));
        }
        out << "  call " << call << ", texture " << texture << ":";
        for (const std::string& picture : pictures) out << " " << picture;
        out << "\n";
    }
    return out.str();
}

// Whether every glyph of the text at the size was drawn from the glyph page.
bool LineDrawn(const DrawnFrame& frame, const std::string& line, int size) {
    const auto layout = SystemFontText::GetText(line, size);
    const auto sheet = SystemFontText::GetSheet(size);
    if (layout == nullptr || sheet == nullptr || layout->quads.empty()) return false;
    return std::all_of(layout->quads.begin(), layout->quads.end(), [&](const TextLayout::GlyphQuad& glyph) {
        const TexRect rect = sheet->RectOf(*glyph.glyph);
        return std::any_of(frame.quads.begin(), frame.quads.end(), [&](const QuadBatch::DrawnQuad& quad) {
            return quad.texture == sheet->GlId() && quad.u > rect.left && quad.u < rect.right &&
                   quad.v > rect.top && quad.v < rect.bottom;
        });
    });
}

// The pictures drawn from a page that is not the field's, from a page of the screens' sets or from a
// texture of their own although packed; the start-up UI sheet (HUD, balloons), the tile map and the
// glyph sheets are the field's other textures by design.
std::set<std::string> PicturesOffTheFieldsPage(const DrawnFrame& frame) {
    std::set<std::string> off;
    for (const QuadBatch::DrawnQuad& quad : frame.quads) {
        const PageSpot spot = TextureManager::FindPagedPicture(quad.texture, quad.u, quad.v);
        if (spot.name.empty() || spot.group == TextureManager::kStartupPageGroup) continue;
        const bool onFieldsPage = spot.group == TextureManager::kFieldPageGroup && spot.page == 0;
        if (!onFieldsPage) {
            off.insert(spot.name + " (group " + std::to_string(spot.group) + ", page " +
                       std::to_string(spot.page) + ")");
        }
    }
    return off;
}

void ExpectBatched(const DrawnFrame& frame, int budget, const char* view) {
    EXPECT_LE(frame.drawCalls, budget) << view << " takes " << frame.drawCalls << " draw calls:\n"
                                       << DescribeCalls(frame);
    for (const std::string& picture : PicturesOffTheFieldsPage(frame)) {
        ADD_FAILURE() << view << " draws " << picture << " off the field's texture page";
    }
    EXPECT_FALSE(frame.quads.empty()) << view << " drew nothing";
}

// Each test opens the town in its own set-up and leaves no state or graphics behind.
class FieldBatching : public ::testing::Test {
protected:
    // Pictures an earlier test of the process loaded would keep their places.
    void SetUp() override { ReleaseAllGraphics(); }
    void TearDown() override {
        if (town_ != nullptr) {
            town_->Field().Hide();
            town_->Field().Unload();
            town_.reset();
        }
        GameStateManager::Get().Reset();
        ReleaseAllGraphics();
        GlTestContext::Ensure();
    }
    // The opened town, or null when it did not open (a failure is reported).
    ScaledSampleTown* OpenTown() {
        town_ = std::make_unique<ScaledSampleTown>();
        if (!town_->Open()) {
            ADD_FAILURE() << "the scaled town did not open";
            return nullptr;
        }
        return town_.get();
    }

    std::unique_ptr<ScaledSampleTown> town_;
};

TEST_F(FieldBatching, HomeViewAndTownEditDrawWithinBudgetFromTheFieldsPage) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    ScaledSampleTown* opened = OpenTown();
    ASSERT_NE(opened, nullptr);
    ScaledSampleTown& town = *opened;
    {
        // Sets only other screens show stay off the field's page however many the bundle holds.
        EXPECT_EQ(TextureManager::PageGroupOfSet("battle_medal.png"), TextureManager::kScreenSetPageGroup);
        EXPECT_EQ(TextureManager::Get().PageCount(TextureManager::kFieldPageGroup), 1);
        town.Settle();
        ExpectBatched(DrawRecordedFrame(town), kHomeViewDrawCalls, "the home view");
        ASSERT_TRUE(town.EnterTownEditHoldingCentre());
        town.Settle();
        ExpectBatched(DrawRecordedFrame(town), kTownEditDrawCalls, "town edit");
        town.LeaveTownEdit();
    }
}

// An NPC that stops to say a line shows a balloon with the line over the home view for a few
// seconds; the frame keeps the home view's batching.
TEST_F(FieldBatching, AnNpcsLineOverTheHomeViewKeepsItsBatching) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    ScaledSampleTown* opened = OpenTown();
    ASSERT_NE(opened, nullptr);
    ScaledSampleTown& town = *opened;
    town.Settle();
    ASSERT_FALSE(town.Field().Npcs().empty());
    NPCSprite* npc = town.Field().Npcs().front();
    npc->OnTapped();  // the NPC halts for 1.5 s at least: more than the settling steps
    ASSERT_TRUE(npc->HasChildElement("NPCTell"));
    ASSERT_NE(npc->GetSprite(), nullptr);
    // The field camera outlives the town: the next test's town opens where this one looked.
    struct CameraKept {
        IntPoint position = GetFieldCamera().GetPosition();
        ~CameraKept() { GetFieldCamera().SetPosition(position, true); }
    };
    const CameraKept kept;
    const UIPoint foot = npc->GetSprite()->GetPosition();  // where the walk halted
    GetFieldCamera().SetPosition({foot.x, foot.y}, true);
    town.Settle();
    ASSERT_TRUE(npc->HasChildElement("NPCTell"));
    const DrawnFrame frame = DrawRecordedFrame(town);
    const UIElement* text = npc->GetChildElement("NPCTell")->GetChild("text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(LineDrawn(frame, text->GetText(), kLineFontSize))
        << "the line \"" << text->GetText() << "\" is not on screen:\n"
        << DescribeCalls(frame);
    ExpectBatched(frame, kHomeViewDrawCalls, "the home view with an NPC's line");
}

// The check itself sees a picture off the field's page: a set the field draws, moved to the
// screens' group, is named.
TEST_F(FieldBatching, ASetTheFieldDrawsOffItsPageIsNamed) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    struct FieldSheetMoved {
        FieldSheetMoved() {
            TextureManager::AssignSetGroup("field_sheet.png", TextureManager::kScreenSetPageGroup);
        }
        ~FieldSheetMoved() {
            TextureManager::AssignSetGroup("field_sheet.png", TextureManager::kFieldPageGroup);
        }
    };
    const FieldSheetMoved moved;
    ScaledSampleTown* town = OpenTown();
    ASSERT_NE(town, nullptr);
    town->Settle();
    const DrawnFrame frame = DrawRecordedFrame(*town);
    const std::set<std::string> off = PicturesOffTheFieldsPage(frame);
    ASSERT_EQ(off.size(), 1u) << DescribeCalls(frame);
    EXPECT_EQ(off.begin()->rfind("set:field_sheet.png (group 9", 0), 0u) << *off.begin();
    EXPECT_GT(frame.drawCalls, kHomeViewDrawCalls);
}

}  // namespace
