#include "UI/UITemplateStore.h"

#include "App/Log.h"
#include "App/PropertyTree.h"

UITemplateStore& UITemplateStore::Get() {
    static UITemplateStore store;
    return store;
}

bool UITemplateStore::Load() {
    templates_ = std::make_unique<PropertyTree>();
    toolTemplates_ = std::make_unique<PropertyTree>();
    loaded_ = true;
    const bool ok = templates_->LoadFile(kTemplateFile);
    if (!ok) LogPrintf("Error : %s missing or damaged\n", kTemplateFile);
    if (!toolTemplates_->LoadFile(kToolTemplateFile)) LogPrintf("Error : %s missing or damaged\n", kToolTemplateFile);
    return ok;
}

void UITemplateStore::Clear() {
    loaded_ = false;
    templates_.reset();
    toolTemplates_.reset();
}

const PropertyTree& UITemplateStore::File(int32_t flag) {
    if (!loaded_) Load();
    return flag == 0 ? *templates_ : *toolTemplates_;
}

int32_t UITemplateStore::ElementCount(int32_t flag, std::string_view group) {
    return File(flag).GetArraySize(group);
}

const PropertyTree* UITemplateStore::ElementAt(int32_t flag, std::string_view group, int32_t index) {
    if (index < 0 || index >= ElementCount(flag, group)) return nullptr;
    return File(flag).GetObject(group, index);
}

const PropertyTree* UITemplateStore::FindElement(int32_t flag, std::string_view group, std::string_view element) {
    const int32_t count = ElementCount(flag, group);
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = File(flag).GetObject(group, i);
        if (entry != nullptr && entry->GetString("name") == element) return entry;
    }
    return nullptr;
}
