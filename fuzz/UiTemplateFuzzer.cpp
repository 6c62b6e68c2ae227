// The UI template file UITemplate.json as a patch could replace it in Caches: read through the
// template store and every group built into a panel by the widget factory, as the scenes do; first
// checked as an installed copy is, against the sample's own templates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "App/FileData.h"
#include "App/PropertyTree.h"
#include "FuzzSupport.h"
#include "Scene/GameScene/Startup/InstalledFileReader.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string bundled = fuzz::UseSampleBundle() + "/" + UITemplateStore::kTemplateFile;
    static const std::string sample = ReadWholeFile(bundled);
    TempFolders::Write(bundled, sample);
    std::string refusal;
    InstalledFileReader::Reads(std::string("/nonexistent/") + UITemplateStore::kTemplateFile,
                               MakeFileData(text), refusal);
    TempFolders::Write(bundled, text);
    UITemplateStore& store = UITemplateStore::Get();
    store.Load();
    PropertyTree file;
    std::vector<std::string> groups;
    if (file.Parse(text)) file.GetKeys(groups);
    for (const std::string& group : groups) {
        UIPanel panel;
        SceneManager::Get().BuildUITemplate(group, &panel);
        store.FindElement(0, group, "pnl_title_message");
    }
    store.Clear();
    return 0;
}
