#include "Scene/GameScene/Startup/InstalledFileReader.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "App/ResourceKind.h"
#include "App/Sound/SoundStream.h"
#include "Data/DataManager.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneLoading.h"
#include "UI/UITemplateStore.h"
#include "UI/WidgetFactory.h"

namespace fs = std::filesystem;

namespace {
// A screen the start builds from the templates, and the widgets its scene cannot go on without:
// the title's start tap and its prompt, the download's progress panel, the nickname box's field and
// button (a new player's start waits on them). They hold whatever the bundle's templates hold.
struct StartScreen {
    const char* name;
    std::initializer_list<const char*> widgets;
};
const StartScreen kStartScreens[] = {
    {SceneTitle::kName, {"LoginButton_Title", "pnl_title_message"}},
    {ScenePatchDownload::kName, {"Background_PatchDownload"}},
    {SceneLoading::kName, {}},
    {"LoginPopup", {"txt_input_LoginPopup", "LoginButton_LoginPopup"}},
};

// A widget as the game builds it from its template: its kind, and its size where the template
// gives one (none leaves the widget its own).
struct WidgetShape {
    std::string kind;
    std::optional<int32_t> width;
    std::optional<int32_t> height;
};
using ScreenWidgets = std::multimap<std::string, WidgetShape>;

// The widget object and every widget it holds, by name.
void CollectWidgets(const PropertyTree& widget, ScreenWidgets& widgets) {
    const std::string name = widget.GetString("name");
    if (!name.empty()) {
        widgets.emplace(name,
                        WidgetShape{WidgetFactory::KindOf(widget), WidgetFactory::GeometryOf(widget, "width"),
                                    WidgetFactory::GeometryOf(widget, "height")});
    }
    for (int i = 0, count = widget.GetArraySize("children"); i < count; ++i) {
        if (const PropertyTree* child = widget.GetObject("children", i)) CollectWidgets(*child, widgets);
    }
}

// The widgets of a screen of the templates: false when it is missing or holds an element that is
// no widget.
bool ReadScreenWidgets(const PropertyTree& templates, const std::string& screen, ScreenWidgets& widgets) {
    const int count = templates.GetArraySize(screen);
    if (!templates.IsArray(screen) || count == 0) return false;
    for (int i = 0; i < count; ++i) {
        const PropertyTree* widget = templates.GetObject(screen, i);
        if (widget == nullptr) return false;
        CollectWidgets(*widget, widgets);
    }
    return true;
}

bool HoldsScreen(const PropertyTree& templates, const char* screen, std::initializer_list<const char*> needed,
                 std::string& refusal) {
    ScreenWidgets widgets;
    if (!ReadScreenWidgets(templates, screen, widgets)) {
        refusal = std::string("its screen ") + screen + " is missing or holds an element that is no widget";
        return false;
    }
    for (const char* name : needed) {
        if (widgets.count(name) == 0) {
            refusal = std::string("its screen ") + screen + " has no widget " + name;
            return false;
        }
    }
    return true;
}

// Every widget the bundle's screen names, of a kind the bundle's widget of that name has, and with
// a width and a height above 0 where every one of the bundle's has: a widget of another kind is
// not the one the screen's code looks up, and a box of no width is divided by.
bool HoldsBundleWidgets(const std::string& screen, const ScreenWidgets& bundle, const ScreenWidgets& held,
                        std::string& refusal) {
    for (auto at = bundle.begin(); at != bundle.end(); at = bundle.upper_bound(at->first)) {
        const std::string& name = at->first;
        const auto theirs = bundle.equal_range(name);
        const auto from = theirs.first, to = theirs.second;
        const auto own = held.equal_range(name);
        const auto heldFrom = own.first, heldTo = own.second;
        if (heldFrom == heldTo) {
            refusal = "its screen " + screen + " has no widget " + name;
            return false;
        }
        using Size = std::optional<int32_t> WidgetShape::*;
        static constexpr std::pair<Size, const char*> kSizes[] = {{&WidgetShape::width, "width"},
                                                                  {&WidgetShape::height, "height"}};
        const auto sized = [from, to](Size size) {
            return std::all_of(from, to, [size](const auto& bundled) { return bundled.second.*size > 0; });
        };
        for (auto each = heldFrom; each != heldTo; ++each) {
            const WidgetShape& shape = each->second;
            if (std::none_of(from, to,
                             [&shape](const auto& bundled) { return bundled.second.kind == shape.kind; })) {
                refusal = "its screen " + screen + " has widget " + name + " as a " + shape.kind +
                          ", where the bundle's is a " + from->second.kind;
                return false;
            }
            for (const auto& [size, key] : kSizes) {
                if (sized(size) && !(shape.*size > 0)) {
                    refusal = "its screen " + screen + " has widget " + name + " of no " + key + " above 0";
                    return false;
                }
            }
        }
    }
    return true;
}

bool IsTemplateFile(std::string_view name) {
    return name == UITemplateStore::kTemplateFile || name == UITemplateStore::kToolTemplateFile;
}

// Each top-level entry of the bundle's copy, of the same JSON type; a template file's screens
// hold every widget the bundle's screen names, as HoldsBundleWidgets says. A file the bundle lacks
// is held to nothing more.
bool HoldsBundleEntries(std::string_view name, const PropertyTree& installed, std::string& refusal) {
    FileDataPtr file = LoadFileFromBundle(name);
    PropertyTree bundle;
    if (!file || !bundle.Parse(file->view()) || !cJSON_IsObject(bundle.Node())) return true;
    for (const cJSON* entry = bundle.Node()->child; entry != nullptr; entry = entry->next) {
        if (entry->string == nullptr) continue;
        const cJSON* own = cJSON_GetObjectItemCaseSensitive(installed.Node(), entry->string);
        if (own == nullptr || (own->type & 0xFF) != (entry->type & 0xFF)) {
            refusal = std::string("it has no entry ") + entry->string + " of the bundle's kind";
            return false;
        }
        ScreenWidgets needed;
        if (!IsTemplateFile(name) || !ReadScreenWidgets(bundle, entry->string, needed)) continue;
        ScreenWidgets held;
        if (!ReadScreenWidgets(installed, entry->string, held)) {
            refusal = std::string("its screen ") + entry->string + " holds an element that is no widget";
            return false;
        }
        if (!HoldsBundleWidgets(entry->string, needed, held, refusal)) return false;
    }
    return true;
}

bool ReadsAsJson(std::string_view name, std::string_view bytes, std::string& refusal) {
    PropertyTree tree;
    if (!tree.Parse(bytes) || !cJSON_IsObject(tree.Node())) {
        refusal = "it is no JSON object";
        return false;
    }
    if (name == UITemplateStore::kTemplateFile) {
        for (const StartScreen& screen : kStartScreens) {
            if (!HoldsScreen(tree, screen.name, screen.widgets, refusal)) return false;
        }
    }
    return HoldsBundleEntries(name, tree, refusal);
}

// lang.csv: the game's language column, and a text for every key the bundle's copy gives one (the
// bundle's texts are every key the code and the templates look up).
bool ReadsAsTexts(std::string_view bytes, std::string& refusal) {
    std::map<std::string, std::string, std::less<>> texts;
    if (!LocalizedTextTable::ReadTexts(bytes, LocalizedTextTable::kDefaultLanguage, texts, refusal))
        return false;
    std::map<std::string, std::string, std::less<>> bundle;
    std::string ignored;
    FileDataPtr file = LoadFileFromBundle(LocalizedTextTable::kFileName);
    if (!file ||
        !LocalizedTextTable::ReadTexts(file->view(), LocalizedTextTable::kDefaultLanguage, bundle, ignored)) {
        if (!texts.empty()) return true;
        refusal = "it holds no text";
        return false;
    }
    for (const auto& [key, text] : bundle) {
        const auto own = texts.find(key);
        if (!text.empty() && (own == texts.end() || own->second.empty())) {
            refusal = "it gives no text for " + key;
            return false;
        }
    }
    return true;
}

bool ReadsAsTable(std::string_view name, FileDataPtr file, std::string& refusal) {
    if (name == LocalizedTextTable::kFileName) return ReadsAsTexts(file->view(), refusal);
    if (!DataManager::ReadsTable(name)) {
        if (!file->view().empty()) return true;
        refusal = "it is empty";
        return false;
    }
    return DataManager::HoldsWhatItsReaderReads(name, std::move(file), refusal);
}

// What the game draws from a texture list or sprite description: its pieces, sets, grid atlases
// and motions, by name.
void CollectPieces(xmlNode* node, std::set<std::string>& names) {
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        if (XU_IsNamed(child, "image") || XU_IsNamed(child, "Motion")) {
            names.insert(XU_GetStringAttribute(child, "NAME"));
        } else if (XU_IsNamed(child, "textures")) {
            names.insert(NormaliseResourceName(XU_GetStringAttribute(child, "FILE")));
        } else if (XU_IsNamed(child, "RESOURCE")) {
            names.insert(XU_GetStringAttribute(child, "NAME", XU_GetStringAttribute(child, "FILE")));
        }
        CollectPieces(child, names);
    }
}

std::set<std::string> PiecesOf(xmlDoc* doc) {
    std::set<std::string> names;
    xmlNode* root = XU_GetRoot(doc);
    if (root == nullptr) return names;
    // The root may itself be a set ("textures" or "RESOURCE") or group them.
    xmlNode holder{};
    holder.type = XML_ELEMENT_NODE;
    holder.children = root;
    CollectPieces(&holder, names);
    return names;
}

// The size of the picture where the game finds it as seen from the folder: beside the file, in the
// patch folder, else in the bundle. False when the first copy found does not read as a picture.
bool SheetSize(const std::string& folder, const std::string& picture, int& width, int& height) {
    const std::string folders[] = {folder, GetCachesPath(kPatchFolderName), ResourceFolders::Get().Bundle()};
    for (const std::string& from : folders) {
        const std::string path = from + "/" + picture;
        if (!IsReadableFile(path)) continue;
        FileDataPtr file = LoadFileAtPath(path, MaxResourceBytes(picture));
        return file && ReadImageSize(file->view(), width, height);
    }
    return false;
}

// Every piece of the sets and every grid of the atlas, read with the game's own reader over the
// sheet it is cut from: a piece the game would refuse (past its sheet, of no width) is refused
// here. A sheet no folder holds is the picture check's to judge.
bool PiecesLieInsideTheirSheets(xmlNode* node, const std::string& folder, std::string& refusal) {
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        const bool set = XU_IsNamed(child, "textures");
        const bool grid = XU_IsNamed(child, "RESOURCE");
        const std::string picture = NormaliseResourceName(XU_GetStringAttribute(child, "FILE"));
        int width = 0, height = 0;
        if ((set || grid) && IsSafeResourceName(picture) && SheetSize(folder, picture, width, height)) {
            const std::string sheet =
                picture + " (" + std::to_string(width) + "x" + std::to_string(height) + ")";
            TextureManager::Grid cells;
            if (grid && !TextureManager::ReadGrid(child, width, height, cells)) {
                refusal = "its grid over " + sheet + " does not lie inside it";
                return false;
            }
            for (xmlNode* image = XU_FirstChildElement(child); set && image != nullptr;
                 image = XU_NextElement(image)) {
                TextureManager::SetPiece piece;
                if (!TextureManager::ReadSetPiece(image, width, height, piece)) {
                    refusal = "its piece \"" + piece.name + "\" does not lie inside " + sheet;
                    return false;
                }
            }
        }
        if (!PiecesLieInsideTheirSheets(child, folder, refusal)) return false;
    }
    return true;
}

bool ReadsAsXml(const std::string& path, std::string_view name, std::string_view bytes,
                std::string& refusal) {
    XmlDocPtr doc = ParseXmlText(bytes, name);
    if (!doc) {
        refusal = "it does not parse";
        return false;
    }
    xmlNode holder{};
    holder.type = XML_ELEMENT_NODE;
    holder.children = XU_GetRoot(doc.get());
    if (!PiecesLieInsideTheirSheets(&holder, fs::path(path).parent_path().string(), refusal)) return false;
    FileDataPtr file = LoadFileFromBundle(name);
    XmlDocPtr bundle = file ? ParseXmlText(file->view(), name) : nullptr;
    if (!bundle) return true;
    const std::set<std::string> held = PiecesOf(doc.get());
    for (const std::string& piece : PiecesOf(bundle.get())) {
        if (held.count(piece) == 0) {
            refusal = "it does not name " + piece;
            return false;
        }
    }
    return true;
}

thread_local InstalledFileReader::Batch* t_batch = nullptr;

// The texture lists in force as seen from a folder: the folder's own, then the patch folder's,
// then the bundle's; the first folder holding a name gives it.
void ReadAtlases(const std::string& folder, std::map<std::string, std::string>& atlases) {
    const std::string folders[] = {folder, GetCachesPath(kPatchFolderName), ResourceFolders::Get().Bundle()};
    for (const std::string& from : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (KindOfResource(name) != ResourceKind::Xml || atlases.count(name) != 0) continue;
            if (!it->is_regular_file(ec)) continue;
            FileDataPtr file = LoadFileAtPath(it->path().string(), MaxResourceBytes(name));
            atlases.emplace(name, file ? std::string(file->view()) : std::string());
        }
    }
}

// An atlas's number as a count of pixels: a value past int (or no number) is taken at the bound,
// so that no product of two of them overflows and a huge one still asks for a huge picture.
int64_t PixelCount(xmlNode* node, const char* key) {
    const double number = XU_GetNumberAttribute(node, key, 0);
    if (!(number > 0)) return 0;
    return number < static_cast<double>(INT32_MAX) ? static_cast<int64_t>(number) : INT32_MAX;
}

// The extent one set or grid atlas addresses in its picture, in 64 bits.
void AddExtent(xmlNode* node, const std::string& picture, int64_t& width, int64_t& height) {
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        const bool set = XU_IsNamed(child, "textures");
        const bool grid = XU_IsNamed(child, "RESOURCE");
        if ((set || grid) && NormaliseResourceName(XU_GetStringAttribute(child, "FILE")) == picture) {
            if (grid) {
                width = std::max(width, PixelCount(child, "XNUM") * PixelCount(child, "WIDTH"));
                height = std::max(height, PixelCount(child, "YNUM") * PixelCount(child, "HEIGHT"));
            }
            for (xmlNode* image = XU_FirstChildElement(child); set && image != nullptr;
                 image = XU_NextElement(image)) {
                if (!XU_IsNamed(image, "image")) continue;
                width = std::max(width, PixelCount(image, "X") + PixelCount(image, "WIDTH"));
                height = std::max(height, PixelCount(image, "Y") + PixelCount(image, "HEIGHT"));
            }
        }
        AddExtent(child, picture, width, height);
    }
}

// The size the texture lists in force address in the picture (0 by 0 when none names it).
void AddressedSize(const std::string& folder, const std::string& picture, int64_t& width, int64_t& height) {
    std::map<std::string, std::string> own;
    std::map<std::string, std::string>& atlases = t_batch ? t_batch->AtlasesSeenFrom(folder) : own;
    if (t_batch == nullptr) ReadAtlases(folder, own);
    width = height = 0;
    for (const auto& [name, text] : atlases) {
        if (text.find(picture) == std::string::npos) continue;
        XmlDocPtr doc = ParseXmlText(text, name);
        xmlNode* root = XU_GetRoot(doc.get());
        if (root == nullptr) continue;
        xmlNode holder{};
        holder.type = XML_ELEMENT_NODE;
        holder.children = root;
        AddExtent(&holder, picture, width, height);
    }
}

bool ReadsAsPicture(const std::string& path, std::string_view bytes, std::string& refusal) {
    const fs::path at(path);
    const std::string name = at.filename().string();
    int width = 0, height = 0;
    {
        // Decoded to be checked, and dropped at once.
        const RgbaImage image = DecodeImage(bytes, name);
        if (image.Empty()) {
            refusal = "it does not decode";
            return false;
        }
        width = image.width;
        height = image.height;
    }
    int64_t neededWidth = 0, neededHeight = 0;
    AddressedSize(at.parent_path().string(), name, neededWidth, neededHeight);
    if (width < neededWidth || height < neededHeight) {
        refusal = "it is " + std::to_string(width) + "x" + std::to_string(height) +
                  ", and its atlas addresses " + std::to_string(neededWidth) + "x" +
                  std::to_string(neededHeight);
        return false;
    }
    return true;
}
}  // namespace

InstalledFileReader::Batch::Batch() : outer_(t_batch) { t_batch = this; }

InstalledFileReader::Batch::~Batch() { t_batch = outer_; }

std::map<std::string, std::string>& InstalledFileReader::Batch::AtlasesSeenFrom(const std::string& folder) {
    if (!read_ || folder != folder_) {
        atlases_.clear();
        ReadAtlases(folder, atlases_);
        folder_ = folder;
        read_ = true;
    }
    return atlases_;
}

bool InstalledFileReader::IsRead(std::string_view name) {
    const ResourceKind kind = KindOfResource(name);
    return kind != ResourceKind::Other && kind != ResourceKind::Font;
}

bool InstalledFileReader::Reads(const std::string& path, FileDataPtr file, std::string& refusal) {
    const std::string name = fs::path(path).filename().string();
    if (!IsRead(name)) return true;
    if (!file) {
        refusal = "it cannot be read";
        return false;
    }
    const std::string_view bytes = file->view();
    switch (KindOfResource(name)) {
        case ResourceKind::Json:
            return ReadsAsJson(name, bytes, refusal);
        case ResourceKind::Xml:
            return ReadsAsXml(path, name, bytes, refusal);
        case ResourceKind::Image:
            return ReadsAsPicture(path, bytes, refusal);
        case ResourceKind::Sound:
            if (SoundStream::Open(std::move(file), refusal)) return true;
            refusal = "it cannot be played: " + refusal;
            return false;
        case ResourceKind::Table:
            return ReadsAsTable(name, std::move(file), refusal);
        case ResourceKind::Font:
        case ResourceKind::Other:
            break;
    }
    return true;
}
