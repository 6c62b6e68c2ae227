#include "Scene/GameScene/Startup/InstalledFileReader.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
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
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneLoading.h"
#include "UI/UITemplateStore.h"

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

// The names of the widget object and of every widget it holds.
void CollectWidgetNames(const cJSON* widget, std::set<std::string>& names) {
    const cJSON* own = cJSON_GetObjectItemCaseSensitive(widget, "name");
    if (cJSON_IsString(own) && own->valuestring != nullptr) names.insert(own->valuestring);
    const cJSON* children = cJSON_GetObjectItemCaseSensitive(widget, "children");
    if (!cJSON_IsArray(children)) return;
    for (const cJSON* child = children->child; child != nullptr; child = child->next) {
        if (cJSON_IsObject(child)) CollectWidgetNames(child, names);
    }
}

// The widget names of a screen: false when it is missing or holds an element that is no widget.
bool ScreenWidgets(const cJSON* screen, std::set<std::string>& names) {
    if (!cJSON_IsArray(screen) || screen->child == nullptr) return false;
    for (const cJSON* widget = screen->child; widget != nullptr; widget = widget->next) {
        if (!cJSON_IsObject(widget)) return false;
        CollectWidgetNames(widget, names);
    }
    return true;
}

bool HoldsScreen(const cJSON* templates, const char* screen, std::initializer_list<const char*> needed,
                 std::string& refusal) {
    std::set<std::string> names;
    if (!ScreenWidgets(cJSON_GetObjectItemCaseSensitive(templates, screen), names)) {
        refusal = std::string("its screen ") + screen + " is missing or holds an element that is no widget";
        return false;
    }
    for (const char* name : needed) {
        if (names.count(name) == 0) {
            refusal = std::string("its screen ") + screen + " has no widget " + name;
            return false;
        }
    }
    return true;
}

bool IsTemplateFile(std::string_view name) {
    return name == UITemplateStore::kTemplateFile || name == UITemplateStore::kToolTemplateFile;
}

// Each top-level entry of the bundle's copy, of the same JSON type; a template file's screens
// hold every widget the bundle's screen names. A file the bundle lacks is held to nothing more.
bool HoldsBundleEntries(std::string_view name, const cJSON* installed, std::string& refusal) {
    FileDataPtr file = LoadFileFromBundle(name);
    PropertyTree bundle;
    if (!file || !bundle.Parse(file->view()) || !cJSON_IsObject(bundle.Node())) return true;
    for (const cJSON* entry = bundle.Node()->child; entry != nullptr; entry = entry->next) {
        if (entry->string == nullptr) continue;
        const cJSON* own = cJSON_GetObjectItemCaseSensitive(installed, entry->string);
        if (own == nullptr || (own->type & 0xFF) != (entry->type & 0xFF)) {
            refusal = std::string("it has no entry ") + entry->string + " of the bundle's kind";
            return false;
        }
        std::set<std::string> needed;
        if (!IsTemplateFile(name) || !ScreenWidgets(entry, needed)) continue;
        std::set<std::string> held;
        if (!ScreenWidgets(own, held)) {
            refusal = std::string("its screen ") + entry->string + " holds an element that is no widget";
            return false;
        }
        for (const std::string& widget : needed) {
            if (held.count(widget) == 0) {
                refusal = std::string("its screen ") + entry->string + " has no widget " + widget;
                return false;
            }
        }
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
            if (!HoldsScreen(tree.Node(), screen.name, screen.widgets, refusal)) return false;
        }
    }
    return HoldsBundleEntries(name, tree.Node(), refusal);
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

bool ReadsAsXml(std::string_view name, std::string_view bytes, std::string& refusal) {
    XmlDocPtr doc = ParseXmlText(bytes, name);
    if (!doc) {
        refusal = "it does not parse";
        return false;
    }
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

// The extent one set or grid atlas addresses in its picture.
void AddExtent(xmlNode* node, const std::string& picture, int& width, int& height) {
    for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
        const bool set = XU_IsNamed(child, "textures");
        const bool grid = XU_IsNamed(child, "RESOURCE");
        if ((set || grid) && NormaliseResourceName(XU_GetStringAttribute(child, "FILE")) == picture) {
            if (grid) {
                const auto number = [child](const char* key) {
                    return static_cast<int>(XU_GetNumberAttribute(child, key, 0));
                };
                width = std::max(width, number("XNUM") * number("WIDTH"));
                height = std::max(height, number("YNUM") * number("HEIGHT"));
            }
            for (xmlNode* image = XU_FirstChildElement(child); set && image != nullptr;
                 image = XU_NextElement(image)) {
                if (!XU_IsNamed(image, "image")) continue;
                const auto number = [image](const char* key) {
                    return static_cast<int>(XU_GetNumberAttribute(image, key, 0));
                };
                width = std::max(width, number("X") + number("WIDTH"));
                height = std::max(height, number("Y") + number("HEIGHT"));
            }
        }
        AddExtent(child, picture, width, height);
    }
}

// The size the texture lists in force address in the picture (0 by 0 when none names it).
void AddressedSize(const std::string& folder, const std::string& picture, int& width, int& height) {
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
    int neededWidth = 0, neededHeight = 0;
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
            return ReadsAsXml(name, bytes, refusal);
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
