#include "Network/RequestBody.h"

#include <cjson/cJSON.h>

#include "App/Log.h"
#include "Network/NetworkUnit.h"

RequestBody::RequestBody() : object_(cJSON_CreateObject()) {}

RequestBody::~RequestBody() { cJSON_Delete(object_); }

RequestBody& RequestBody::Number(const char* key, int64_t value) {
    if (object_) cJSON_AddItemToObject(object_, key, cJSON_CreateNumber(static_cast<double>(value)));
    return *this;
}

RequestBody& RequestBody::Text(const char* key, std::string_view value) {
    if (object_) cJSON_AddItemToObject(object_, key, cJSON_CreateString(std::string(value).c_str()));
    return *this;
}

std::string RequestBody::Print() const {
    if (!object_) return {};
    char* printed = cJSON_PrintUnformatted(object_);
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    return text;
}

int RequestBody::Queue(int32_t messageId, const char* category, const char* action) const {
    if (!object_) return 0;
    const std::string text = Print();
    if (text.empty()) return 0;
    return QueuePacket(messageId, category, action, text, 1);
}

int RequestBody::QueueOnce(int32_t messageId, const char* category, const char* action,
                           std::initializer_list<const char*> targetKeys) const {
    if (!object_) return 0;
    const std::string text = Print();
    if (text.empty()) return 0;
    if (NetworkUnit::Get().IsUnansweredLike(messageId, text, targetKeys)) {
        LogPrintf("%s/%s for the same target is still unanswered: not sent again\n", category, action);
        return 0;
    }
    return QueuePacket(messageId, category, action, text, 1);
}

int QueueWithoutBody(int32_t messageId, const char* category, const char* action) {
    return QueuePacket(messageId, category, action, "", 1);
}

int QueueWithoutBodyOnce(int32_t messageId, const char* category, const char* action) {
    if (NetworkUnit::Get().IsUnansweredLike(messageId, "", {})) {
        LogPrintf("%s/%s is still unanswered: not sent again\n", category, action);
        return 0;
    }
    return QueueWithoutBody(messageId, category, action);
}

int QueueOneNumber(int32_t messageId, const char* category, const char* action, const char* key,
                   int64_t value) {
    RequestBody body;
    body.Number(key, value);
    return body.Queue(messageId, category, action);
}

int QueueOneNumberOnce(int32_t messageId, const char* category, const char* action, const char* key,
                       int64_t value) {
    RequestBody body;
    body.Number(key, value);
    return body.QueueOnce(messageId, category, action, {key});
}

std::string JoinNumbers(const std::vector<int64_t>& values, const char* separator) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += std::to_string(values[i]);
    }
    return text;
}

std::string JoinTexts(const std::vector<std::string>& values, const char* separator) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += values[i];
    }
    return text;
}
