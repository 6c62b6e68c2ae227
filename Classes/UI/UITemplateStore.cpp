#include "UI/UITemplateStore.h"

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"

UITemplateStore& UITemplateStore::Get() {
    static UITemplateStore store;
    return store;
}

bool UITemplateStore::Load() {
    loaded_ = true;
    const bool ok = Read(kTemplateFile, templates_);
    if (!ok) LogPrintf("Error : %s missing or damaged\n", kTemplateFile);
    if (!Read(kToolTemplateFile, toolTemplates_))
        LogPrintf("Error : %s missing or damaged\n", kToolTemplateFile);
    return ok;
}

bool UITemplateStore::Read(const char* name, ParsedFile& parsed) {
    const FileDataPtr file = LoadResourceFile(name);
    if (file && parsed.tree && !parsed.bytes.empty() && file->view() == parsed.bytes) return true;
    parsed.tree = std::make_unique<PropertyTree>();
    parsed.bytes.clear();
    if (!file || !parsed.tree->Parse(file->view(), PropertyTree::RangeTexts::kRandom)) return false;
    parsed.bytes.assign(file->view());
    return true;
}

void UITemplateStore::Clear() { loaded_ = false; }

const PropertyTree& UITemplateStore::File(int32_t flag) {
    if (!loaded_) Load();
    return flag == 0 ? *templates_.tree : *toolTemplates_.tree;
}

int32_t UITemplateStore::ElementCount(int32_t flag, std::string_view group) {
    return File(flag).GetArraySize(group);
}

const PropertyTree* UITemplateStore::ElementAt(int32_t flag, std::string_view group, int32_t index) {
    if (index < 0 || index >= ElementCount(flag, group)) return nullptr;
    return File(flag).GetObject(group, index);
}

const PropertyTree* UITemplateStore::FindElement(int32_t flag, std::string_view group,
                                                 std::string_view element) {
    const int32_t count = ElementCount(flag, group);
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = File(flag).GetObject(group, i);
        if (entry != nullptr && entry->GetString("name") == element) return entry;
    }
    return nullptr;
}
