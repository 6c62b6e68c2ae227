#include "Scene/GameScene/Startup/InstalledFileReader.h"

#include <cjson/cJSON.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "App/LangCsv.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/ResourceKind.h"
#include "App/Sound/SoundStream.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TDXmlUtil.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneLoading.h"
#include "UI/UITemplateStore.h"

namespace {
// A screen the start builds from the templates, and the widgets its scene cannot go on without:
// the title's start tap and its prompt, the download's progress panel, the nickname box's field and
// button (a new player's start waits on them).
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

// Whether the widget object, or one of the widgets it holds, has the name.
bool HoldsWidget(const cJSON* widget, std::string_view name) {
    const cJSON* own = cJSON_GetObjectItemCaseSensitive(widget, "name");
    if (cJSON_IsString(own) && own->valuestring != nullptr && name == own->valuestring) return true;
    const cJSON* children = cJSON_GetObjectItemCaseSensitive(widget, "children");
    if (!cJSON_IsArray(children)) return false;
    for (const cJSON* child = children->child; child != nullptr; child = child->next) {
        if (cJSON_IsObject(child) && HoldsWidget(child, name)) return true;
    }
    return false;
}

bool HoldsScreen(const PropertyTree& templates, const StartScreen& screen) {
    const int32_t count = templates.GetArraySize(screen.name);
    std::vector<const cJSON*> widgets;
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* widget = templates.GetObject(screen.name, i);
        if (widget == nullptr) {
            LogPrintf("Error : the installed templates' screen %s holds an element that is no widget\n",
                      screen.name);
            return false;
        }
        widgets.push_back(widget->Node());
    }
    if (widgets.empty()) {
        LogPrintf("Error : the installed templates have no screen %s\n", screen.name);
        return false;
    }
    for (const char* name : screen.widgets) {
        bool found = false;
        for (const cJSON* widget : widgets) found = found || HoldsWidget(widget, name);
        if (!found) {
            LogPrintf("Error : the installed templates' screen %s has no widget %s\n", screen.name, name);
            return false;
        }
    }
    return true;
}

bool ReadsAsJson(std::string_view name, std::string_view bytes) {
    PropertyTree tree;
    if (!tree.Parse(bytes)) return false;
    return name != UITemplateStore::kTemplateFile || InstalledFileReader::HoldsStartScreens(tree);
}

bool ReadsAsTable(std::string_view name, std::string_view bytes) {
    if (name != LocalizedTextTable::kFileName)
        return !bytes.empty();  // the master tables refuse only an empty file
    std::vector<LangCsvRow> rows;
    std::string error;
    return ParseLangCsv(bytes, rows, error) && !rows.empty();
}
}  // namespace

bool InstalledFileReader::IsRead(std::string_view name) {
    const ResourceKind kind = KindOfResource(name);
    return kind != ResourceKind::Other && kind != ResourceKind::Font;
}

bool InstalledFileReader::Reads(std::string_view name, FileDataPtr file) {
    if (!IsRead(name)) return true;
    if (!file) return false;
    const std::string_view bytes = file->view();
    std::string error;
    switch (KindOfResource(name)) {
        case ResourceKind::Json:
            return ReadsAsJson(name, bytes);
        case ResourceKind::Xml:
            return ParseXmlText(bytes, name) != nullptr;
        case ResourceKind::Image:
            return !DecodeImage(bytes, name).Empty();
        case ResourceKind::Sound:
            if (SoundStream::Open(std::move(file), error)) return true;
            LogPrintf("Sound: the installed %s cannot be played: %s\n", std::string(name).c_str(),
                      error.c_str());
            return false;
        case ResourceKind::Table:
            return ReadsAsTable(name, bytes);
        case ResourceKind::Font:
        case ResourceKind::Other:
            break;
    }
    return true;
}

bool InstalledFileReader::HoldsStartScreens(const PropertyTree& templates) {
    for (const StartScreen& screen : kStartScreens) {
        if (!HoldsScreen(templates, screen)) return false;
    }
    return true;
}
