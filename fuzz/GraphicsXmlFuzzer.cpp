// An XML file of the graphics readers as the bundle or a patch would bring it: texture lists
// (textures, RESOURCE grid atlases, atlases groups), sprite descriptions (TouchArea, Motion, Frame,
// Piece) and bitmap fonts. The readers load the images the file names from the sample bundle into
// a headless GL context, as the game does; everything read is dropped again after each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "App/FileData.h"
#include "FuzzSupport.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/MotionSprite.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Startup/InstalledFileReader.h"

namespace {
constexpr std::string_view kKind = "fuzz";

void ReadFonts(xmlNode* root) {
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        if (!XU_IsNamed(child, "font")) continue;
        if (std::unique_ptr<GraphicFont> font = GraphicFont::FromXml(child)) font->MeasureWidth("0 12 abc");
    }
}

void ReadSprite(xmlNode* root) {
    std::unique_ptr<MotionSprite> sprite = MotionSprite::FromXml(root, "fuzz input");
    if (!sprite) return;
    for (const auto& [name, motion] : sprite->Motions()) {
        for (const MotionFrame& frame : motion.frames) frame.Bounds();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Never destroyed: the readers upload the images they load for the whole run, and the driver
    // stays loaded up to the leak check at exit.
    static OffscreenGlContext* context = new OffscreenGlContext();
    if (!context->Create(64, 64)) {
        std::fprintf(stderr, "no GL context: %s\n", context->Error().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Checked first as an installed ui.xml is: its pieces against the sample's sheet and atlas.
    std::string refusal;
    InstalledFileReader::Reads("/nonexistent/ui.xml",
                               MakeFileData(std::string_view(reinterpret_cast<const char*>(data), size)),
                               refusal);
    XmlDocPtr doc = ParseXmlText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz input");
    if (xmlNode* root = XU_GetRoot(doc.get())) {
        // A texture list may be the set itself or hold sets; sprite files and ui.xml hold them.
        TextureManager::ReadResourceNode(root, kKind);
        for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
            TextureManager::ReadResourceNode(child, kKind);
        }
        ReadFonts(root);
        ReadSprite(root);
    }
    TextureManager::Clear();
    return 0;
}
