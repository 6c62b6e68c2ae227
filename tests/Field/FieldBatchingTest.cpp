// The scaled sample town's frames keep their batching: the home view (also while an NPC says a
// line) and town edit draw within their draw-call budgets, and every picture the field draws lies
// on the field's texture page. New
// content that breaks this (a set the field draws pushed off the page, a picture given a texture
// of its own) fails here with the picture's name, so it can be filed where it belongs. A chosen
// object is drawn in the chosen tint, a dragon as one whole picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/GlyphSheet.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldObjectId.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/FieldObjectData.h"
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

// The field camera outlives the town: the next test's town opens where this one looked.
struct CameraKept {
    IntPoint position = GetFieldCamera().GetPosition();
    float zoom = GetFieldCamera().GetZoom();
    ~CameraKept() {
        GetFieldCamera().SetZoom(zoom);
        GetFieldCamera().SetPosition(position, true);
    }
};

// The town's first NPC tapped, so it halts for 1.5 s at least (more than the settling steps) and
// says a line, with the camera on it; null (a failure reported) when the town has none.
NPCSprite* NpcSayingALineInView(ScaledSampleTown& town) {
    if (town.Field().Npcs().empty() || town.Field().Npcs().front()->GetSprite() == nullptr) {
        ADD_FAILURE() << "no NPC walks the town";
        return nullptr;
    }
    NPCSprite* npc = town.Field().Npcs().front();
    npc->OnTapped();
    const UIPoint foot = npc->GetSprite()->GetPosition();  // where the walk halted
    GetFieldCamera().SetPosition({foot.x, foot.y}, true);
    return npc;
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

    // The opened town, settled at the home view; null when it did not open.
    ScaledSampleTown* OpenSettledTown() {
        ScaledSampleTown* town = OpenTown();
        if (town != nullptr) town->Settle();
        return town;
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
    const CameraKept kept;
    NPCSprite* npc = NpcSayingALineInView(town);
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(npc->HasChildElement("NPCTell"));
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

// The glyph quads of the text at the size.
std::vector<QuadBatch::DrawnQuad> GlyphQuads(const DrawnFrame& frame, const std::string& line, int size) {
    std::vector<QuadBatch::DrawnQuad> found;
    const auto layout = SystemFontText::GetText(line, size);
    const auto sheet = SystemFontText::GetSheet(size);
    if (layout == nullptr || sheet == nullptr) return found;
    for (const QuadBatch::DrawnQuad& quad : frame.quads) {
        if (quad.texture != sheet->GlId()) continue;
        const bool ofLine = std::any_of(layout->quads.begin(), layout->quads.end(), [&](const auto& glyph) {
            const TexRect rect = sheet->RectOf(*glyph.glyph);
            return quad.u > rect.left && quad.u < rect.right && quad.v > rect.top && quad.v < rect.bottom;
        });
        if (ofLine) found.push_back(quad);
    }
    return found;
}

// A reward's count ("+25") left where a reward landed lies on the town under the balloons over it:
// the balloon takes the tap where it is drawn, so it is drawn over the count. Laid over an NPC's
// line, every quad of the count is drawn by an earlier call than the balloon's pictures there.
TEST_F(FieldBatching, ARewardsCountIsDrawnUnderTheBalloonOverIt) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    ScaledSampleTown* opened = OpenSettledTown();
    ASSERT_NE(opened, nullptr);
    ScaledSampleTown& town = *opened;
    const CameraKept kept;
    NPCSprite* npc = NpcSayingALineInView(town);
    ASSERT_NE(npc, nullptr);
    // A gold gain dropped at a standing object flies off and leaves its count.
    const auto& objects = town.Field().Objects().Objects();
    const auto standing = std::find_if(objects.begin(), objects.end(), [](const auto& entry) {
        return entry.second->record != nullptr && entry.second->record->number > 0;
    });
    ASSERT_NE(standing, objects.end());
    TownRewardManager::Get().AddRewardForObject(standing->second->record->number, 5, 0, 25, 1);
    const TownRewardObject* reward = nullptr;
    for (int step = 0; step < 200 && (reward == nullptr || reward->CountWidget() == nullptr); ++step) {
        town.Update();
        town.Draw();
        const auto& made = TownRewardManager::Get().Objects();
        reward = made.empty() ? nullptr : made.begin()->second.get();
    }
    ASSERT_NE(reward, nullptr);
    UIElement* count = reward->CountWidget();
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(npc->HasChildElement("NPCTell"));
    const std::string line = npc->GetChildElement("NPCTell")->GetChild("text")->GetText();
    const std::vector<QuadBatch::DrawnQuad> lineGlyphs =
        GlyphQuads(DrawRecordedFrame(town), line, kLineFontSize);
    ASSERT_FALSE(lineGlyphs.empty()) << "the NPC's line is not on screen";
    // The count laid on the line's first glyph, as a count left under a balloon lies.
    const UIPoint at = count->GetAbsolutePosition();
    const UIPoint local = count->GetPosition();
    count->SetPosition(local.x + static_cast<int32_t>(lineGlyphs.front().x) - at.x - 10,
                       local.y + static_cast<int32_t>(lineGlyphs.front().y) - at.y - 10);
    // The count's quads: those the same moment drawn with the count hidden does not draw.
    const auto drawOnly = [&town] {
        DrawnFrame drawn;
        QuadBatch::Get().RecordDrawnQuads(&drawn.quads);
        town.Draw();
        QuadBatch::Get().RecordDrawnQuads(nullptr);
        drawn.drawCalls = QuadBatch::Get().DrawCallCount();
        return drawn;
    };
    town.Update();
    count->SetRender(false);
    const DrawnFrame without = drawOnly();
    count->SetRender(true);
    const DrawnFrame frame = drawOnly();
    // Places in the frame's draw list (the order the quads reach the screen) of the count's quads.
    std::vector<size_t> countQuads;
    std::set<int> countTextures;
    for (size_t i = 0; i < frame.quads.size(); ++i) {
        const QuadBatch::DrawnQuad& quad = frame.quads[i];
        const bool alsoWithout =
            std::any_of(without.quads.begin(), without.quads.end(), [&](const auto& other) {
                return other.texture == quad.texture && other.u == quad.u && other.v == quad.v &&
                       other.x == quad.x && other.y == quad.y;
            });
        if (alsoWithout) continue;
        countQuads.push_back(i);
        countTextures.insert(quad.texture);
    }
    ASSERT_FALSE(countQuads.empty()) << "the count is not drawn:\n" << DescribeCalls(frame);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const QuadBatch::DrawnQuad& glyph : GlyphQuads(frame, line, kLineFontSize)) {
        left = std::min(left, glyph.x);
        top = std::min(top, glyph.y);
        right = std::max(right, glyph.x);
        bottom = std::max(bottom, glyph.y);
    }
    // The balloon's frame: the pictures of the count's sheet (the town's own pictures lie on another
    // page) reaching a little past the line on every side.
    constexpr float kAround = 30.0f;
    int balloonQuads = 0;
    for (size_t i = 0; i < frame.quads.size(); ++i) {
        const QuadBatch::DrawnQuad& quad = frame.quads[i];
        const bool onLine = quad.x >= left - kAround && quad.x <= right + kAround &&
                            quad.y >= top - kAround && quad.y <= bottom + kAround;
        const bool ofCount = std::find(countQuads.begin(), countQuads.end(), i) != countQuads.end();
        if (!onLine || ofCount || !countTextures.contains(quad.texture) || IsGlyphPage(quad.texture))
            continue;
        ++balloonQuads;
        EXPECT_GT(i, countQuads.back()) << PictureName(quad) << " of the balloon is drawn under the count:\n"
                                        << DescribeCalls(frame);
    }
    EXPECT_GT(balloonQuads, 0) << "no picture of the balloon lies under its line:\n" << DescribeCalls(frame);
    TownRewardManager::Get().ClearRewards();
}

// A chosen object, a building as a dragon, draws every picture in the chosen tint (all four
// channels 155) while the field holds it, and in no other; let go, nothing is drawn in it.
TEST_F(FieldBatching, AChosenBuildingOrDragonIsDrawnInTheChosenTint) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    ScaledSampleTown* opened = OpenSettledTown();
    ASSERT_NE(opened, nullptr);
    ScaledSampleTown& town = *opened;
    constexpr uint32_t kChosenTint = 0x9B9B9B9Bu;
    const CameraKept kept;
    const auto& objects = town.Field().Objects().Objects();
    const auto find = [&](bool dragon) -> const RanchOnTileObjectInstance* {
        for (const auto& [id, object] : objects) {
            const bool isDragon = dynamic_cast<const DragonSprite*>(object.get()) != nullptr;
            if (isDragon == dragon && (dragon || object->record != nullptr)) return object.get();
        }
        return nullptr;
    };
    const struct {
        const char* kind;
        const RanchOnTileObjectInstance* object;
    } cases[] = {{"a building", find(false)}, {"a dragon", find(true)}};
    for (const auto& c : cases) {
        ASSERT_NE(c.object, nullptr) << "no " << c.kind << " in the town";
        const UIPoint base = c.object->GetBasePoint();
        GetFieldCamera().SetPosition({base.x, base.y}, true);
        town.Field().SelectObject(c.object->id);
        const DrawnFrame chosen = DrawRecordedFrame(town);
        const RanchOnTileObjectInstance::Box box = c.object->GetImageRect();
        int tinted = 0;
        for (const QuadBatch::DrawnQuad& quad : chosen.quads) {
            if (quad.color != kChosenTint) continue;
            ++tinted;
            EXPECT_TRUE(quad.x >= box.x0 && quad.x <= box.x1 && quad.y >= box.y0 && quad.y <= box.y1)
                << c.kind << ": " << PictureName(quad) << " outside the chosen object is tinted";
        }
        EXPECT_GT(tinted, 0) << c.kind << " is not drawn in the chosen tint";
        town.Field().SelectObject(kNoObjectId);
        const DrawnFrame letGo = DrawRecordedFrame(town);
        EXPECT_TRUE(std::none_of(letGo.quads.begin(), letGo.quads.end(),
                                 [](const QuadBatch::DrawnQuad& quad) { return quad.color == kChosenTint; }))
            << c.kind << " keeps the tint once let go";
    }
}

// A chosen dragon is tinted as one picture: wherever it is drawn, each pixel is the tint's share
// of the dragon drawn as it is plus the rest of the frame without it, all four channels being 155.
// Tinted part by part, every lower part showed through the parts drawn over it, and the preview of
// a hatchling being placed read as a faint tangle of its parts.
TEST_F(FieldBatching, AChosenDragonIsTintedAsOneWholePicture) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    ScaledSampleTown* opened = OpenSettledTown();
    ASSERT_NE(opened, nullptr);
    ScaledSampleTown& town = *opened;
    constexpr int kTint = 0x9B;
    constexpr int kRounding = 4;  // each of the three frames and the composed picture rounds
    const CameraKept kept;
    const auto find = [&](int32_t race, uint32_t besides) -> DragonSprite* {
        for (const auto& [id, object] : town.Field().Objects().Objects()) {
            auto* dragon = dynamic_cast<DragonSprite*>(object.get());
            if (dragon != nullptr && dragon->race == race && id != besides && dragon->GetSprite() != nullptr)
                return dragon;
        }
        return nullptr;
    };
    DragonSprite* western = find(kWesternRace, kNoObjectId);
    DragonSprite* eastern = find(kEasternRace, kNoObjectId);
    // The town's dragons are grown: one more stands in a hatchling's sprite, as a new hatchling does.
    DragonSprite* hatchling = find(kWesternRace, western != nullptr ? western->id : kNoObjectId);
    ASSERT_NE(hatchling, nullptr);
    hatchling->GetSprite()->SetSpriteSet(GetDragonSpriteSet(kWesternRace, true));
    hatchling->GetSprite()->SetMotion("stand_00");
    const struct {
        const char* kind;
        DragonSprite* dragon;
    } cases[] = {{"a western dragon", western}, {"an eastern dragon", eastern}, {"a hatchling", hatchling}};
    for (const auto& c : cases) {
        ASSERT_NE(c.dragon, nullptr) << "no " << c.kind << " in the town";
        Sprite& sprite = *c.dragon->GetSprite();
        ASSERT_GT(sprite.GetLayers().PieceCount(sprite.GetCurrentMotion().name,
                                                static_cast<int>(sprite.GetFrame())),
                  1)
            << c.kind << " is drawn in one piece: nothing could show through";
        // Close up, so that each of its parts covers many pixels.
        GetFieldCamera().SetZoom(GetFieldCamera().GetMinZoom());
        const UIPoint base = c.dragon->GetBasePoint();
        GetFieldCamera().SetPosition({base.x, base.y - 40}, true);
        town.Field().SelectObject(c.dragon->id);
        // Drawn without a step between the frames, so the dragon stands in the same frame of its motion.
        const auto frame = [&town] {
            town.Draw();
            return town.ReadFrame();
        };
        const RgbaImage tinted = frame();
        const UIColor chosen = sprite.GetColor();
        sprite.SetColor(255, 255, 255, 255);
        const RgbaImage asItIs = frame();
        sprite.SetRender(false);
        const RgbaImage without = frame();
        sprite.SetRender(true);
        sprite.SetColor(chosen);
        town.Field().SelectObject(kNoObjectId);
        ASSERT_EQ(tinted.pixels.size(), without.pixels.size());
        ASSERT_EQ(asItIs.pixels.size(), without.pixels.size());
        int drawn = 0, off = 0;
        int firstX = -1, firstY = -1, worst = 0;
        for (size_t at = 0; at < tinted.pixels.size(); at += 4) {
            bool differs = false;
            for (size_t channel = 0; channel < 3; ++channel) {
                const int whole = asItIs.pixels[at + channel], under = without.pixels[at + channel];
                differs = differs || whole != under;
                // The field adds each picture's colour (source factor one), so a fringe can pass
                // white; the frame holds 255 there, and the share cannot be told.
                if (whole == 255 || under == 255) continue;
                const int expected = (kTint * whole + (255 - kTint) * under + 127) / 255;
                const int miss = std::abs(tinted.pixels[at + channel] - expected);
                if (miss <= kRounding) continue;
                if (off == 0) {
                    firstX = static_cast<int>(at / 4) % tinted.width;
                    firstY = static_cast<int>(at / 4) / tinted.width;
                }
                worst = std::max(worst, miss);
                ++off;
                break;
            }
            drawn += differs ? 1 : 0;
        }
        EXPECT_GT(drawn, 0) << c.kind << " is not drawn in the view";
        EXPECT_EQ(off, 0) << c.kind << ": " << off << " of its " << drawn
                          << " pixels are not the whole picture at the tint's strength, the first at ("
                          << firstX << ", " << firstY << "), off by up to " << worst;
    }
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
