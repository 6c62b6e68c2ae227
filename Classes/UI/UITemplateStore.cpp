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

bool UITemplateStore::Read(const char* name, UITemplateFile& parsed) {
    const FileDataPtr file = LoadResourceFile(name);
    if (!file) {
        parsed.Forget();
        return false;
    }
    return parsed.Read(file->view());
}

void UITemplateStore::Clear() { loaded_ = false; }

const PropertyTree* UITemplateStore::Group(int32_t flag, std::string_view group) {
    if (!loaded_) Load();
    return (flag == 0 ? templates_ : toolTemplates_).Group(group);
}

int32_t UITemplateStore::ElementCount(int32_t flag, std::string_view group) {
    const PropertyTree* tree = Group(flag, group);
    return tree != nullptr ? tree->GetArraySize(group) : 0;
}

const PropertyTree* UITemplateStore::ElementAt(int32_t flag, std::string_view group, int32_t index) {
    if (index < 0 || index >= ElementCount(flag, group)) return nullptr;
    return Group(flag, group)->GetObject(group, index);
}

const PropertyTree* UITemplateStore::FindElement(int32_t flag, std::string_view group,
                                                 std::string_view element) {
    const int32_t count = ElementCount(flag, group);
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = Group(flag, group)->GetObject(group, i);
        if (entry != nullptr && entry->GetString("name") == element) return entry;
    }
    return nullptr;
}
