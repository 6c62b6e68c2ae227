// Every framed button of a popup template says what it does: it holds a text (a text or text key
// of its own or of a text inside it, or the "txt_label" the popup fills from its caller), or an
// icon. A popup of two bare frames leaves the player guessing which one gives the offer up.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TempFolders.h"

namespace {

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

std::string Text(const cJSON* element, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(element, key);
    return cJSON_IsString(item) ? item->valuestring : "";
}

bool IsTextWidget(const cJSON* element) { return Text(element, "type").rfind("static_", 0) == 0; }

// A text that shows something: its own text or key, or the label slot the popup scene fills.
bool Labels(const cJSON* element) {
    if (!Text(element, "text").empty() || !Text(element, "textKey").empty()) return true;
    if (IsTextWidget(element) && Text(element, "name") == "txt_label") return true;
    const cJSON* children = cJSON_GetObjectItemCaseSensitive(element, "children");
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, children) {
        if (Labels(child)) return true;
        if (!Text(child, "image").empty() && Text(child, "type") == "image") return true;  // an icon
    }
    return false;
}

bool IsFramedButton(const cJSON* element) {
    const cJSON* button = cJSON_GetObjectItemCaseSensitive(element, "button");
    const std::string image = Text(element, "image");
    return cJSON_IsTrue(button) && Text(element, "type") == "image9" &&
           (image == "button_frame" || image == "popup_frame");
}

void CollectUnlabelled(const cJSON* element, const std::string& group, std::vector<std::string>& out) {
    if (IsFramedButton(element) && !Labels(element)) out.push_back(group + "/" + Text(element, "name"));
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, cJSON_GetObjectItemCaseSensitive(element, "children")) {
        CollectUnlabelled(child, group, out);
    }
}

std::vector<std::string> UnlabelledPopupButtons(const std::string& json) {
    JsonPtr root(cJSON_Parse(json.c_str()), cJSON_Delete);
    std::vector<std::string> out;
    if (!root) return {"(the templates do not parse)"};
    const cJSON* group = nullptr;
    cJSON_ArrayForEach(group, root.get()) {
        const std::string name = group->string != nullptr ? group->string : "";
        if (name.find("Popup") == std::string::npos) continue;
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, group) { CollectUnlabelled(element, name, out); }
    }
    return out;
}

TEST(PopupButtonLabelTest, EveryFramedButtonOfTheSamplePopupsHasALabel) {
    for (const char* file : {"assets/UITemplate.json", "assets/UIToolTemplate.json"}) {
        EXPECT_EQ(UnlabelledPopupButtons(ReadWholeFile(SourcePath(file))), std::vector<std::string>{})
            << file;
    }
}

TEST(PopupButtonLabelTest, FindsTheBareFramesOfAPopup) {
    const struct {
        const char* templates;
        std::vector<std::string> unlabelled;
    } cases[] = {
        {R"({"AskPopup": [{"name": "bg", "type": "image9", "children": [
             {"name": "OK", "type": "image9", "image": "button_frame", "button": true},
             {"name": "No", "type": "image9", "image": "button_frame", "button": true,
              "children": [{"name": "t", "type": "static_system_font", "textKey": "A.0001"}]}]}]})",
         {"AskPopup/OK"}},
        {R"({"AskPopup": [{"name": "Filled", "type": "image9", "image": "button_frame", "button": true,
             "children": [{"name": "txt_label", "type": "static_system_font"}]},
             {"name": "Icon", "type": "image9", "image": "button_frame", "button": true,
             "children": [{"name": "i", "type": "image", "image": "close_button"}]},
             {"name": "Own", "type": "image9", "image": "popup_frame", "button": true, "text": "OK"}]})",
         {}},
        {R"({"Field": [{"name": "Bare", "type": "image9", "image": "button_frame", "button": true}]})", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(UnlabelledPopupButtons(c.templates), c.unlabelled) << c.templates;
}

}  // namespace
