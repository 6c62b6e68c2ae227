/*
 * Builds a request's JSON members in a cJSON object, prints them as compact text and passes that
 * text to the network queue. If the object could not be created, adding members does nothing and
 * queueing returns 0. The once-variants first ask NetworkUnit whether a like request is still
 * unanswered, and queue nothing if so. A priced request also gives its packet a function that
 * rewrites the body from the current price. The free functions cover requests with no body or one
 * number, and join lists into text.
 */
#include "Network/RequestBody.h"

#include <cjson/cJSON.h>

#include "App/Log.h"
#include "Network/NetworkUnit.h"

RequestBody::RequestBody() : object_(cJSON_CreateObject()) {}

// Frees the members too; cJSON_Delete accepts null, so a failed creation needs no check.
RequestBody::~RequestBody() { cJSON_Delete(object_); }

RequestBody& RequestBody::Number(const char* key, int64_t value) {
    // cJSON stores numbers as doubles, which hold every integer exactly up to 2^53.
    if (object_) cJSON_AddItemToObject(object_, key, cJSON_CreateNumber(static_cast<double>(value)));
    return *this;
}

RequestBody& RequestBody::Text(const char* key, std::string_view value) {
    // The copy adds the terminating zero that a string_view may lack.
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
    // A body without members still prints as "{}", so empty text means printing failed.
    if (text.empty()) return 0;
    return QueuePacket(messageId, category, action, text, 1);
}

int RequestBody::QueueOnce(int32_t messageId, const char* category, const char* action,
                           std::initializer_list<const char*> targetKeys) const {
    return QueueOncePriced(messageId, category, action, targetKeys, nullptr, {});
}

namespace {
// The body with the number under the key set to the price now, when that is a price and no more
// than the confirmed one the body holds; else the body unchanged.
std::string PricedAtLeave(const std::string& body, const char* priceKey,
                          const RequestBody::PriceNow& priceNow) {
    const std::optional<int32_t> now = priceNow();
    // Null when the body does not parse; the cJSON calls below accept null, and the body is
    // returned unchanged.
    cJSON* object = cJSON_ParseWithLength(body.data(), body.size());
    const cJSON* confirmedItem = cJSON_GetObjectItemCaseSensitive(object, priceKey);
    std::string priced = body;
    // Read before the replacement below, which frees the item.
    const std::optional<double> confirmed =
        cJSON_IsNumber(confirmedItem) ? std::optional<double>(confirmedItem->valuedouble) : std::nullopt;
    // With 30 confirmed, a price of 20 replaces it; 35, 30, 0 or none leaves 30 in the body.
    if (now && *now >= 1 && confirmed && *now < *confirmed) {
        cJSON_ReplaceItemInObjectCaseSensitive(object, priceKey, cJSON_CreateNumber(*now));
        if (char* printed = cJSON_PrintUnformatted(object)) {
            priced = printed;
            cJSON_free(printed);
        }
        LogPrintf("a paid finish leaves priced %d, below the %d confirmed\n", *now,
                  static_cast<int>(*confirmed));
    }
    cJSON_Delete(object);
    return priced;
}
}  // namespace

int RequestBody::QueueOncePriced(int32_t messageId, const char* category, const char* action,
                                 std::initializer_list<const char*> targetKeys, const char* priceKey,
                                 PriceNow priceNow) const {
    if (!object_) return 0;
    const std::string text = Print();
    if (text.empty()) return 0;
    if (NetworkUnit::Get().IsUnansweredLike(messageId, text, targetKeys)) {
        LogPrintf("%s/%s for the same target is still unanswered: not sent again\n", category, action);
        return 0;
    }
    QueuedPacket packet{messageId, category, action, text, 1};
    if (priceKey != nullptr && priceNow) {
        // The packet outlives this call, so the function owns its copy of the key and the price
        // function; whatever priceNow refers to must live until the packet leaves.
        packet.bodyAtLeave = [key = std::string(priceKey),
                              priceNow = std::move(priceNow)](const std::string& body) {
            return PricedAtLeave(body, key.c_str(), priceNow);
        };
    }
    return NetworkUnit::Get().QueuePacket(std::move(packet));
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
    // While a request with 5 is unanswered another 5 is refused, but 7 is queued.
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

// Empty values keep their separators: "a", "" and "b" give "a,,b".
std::string JoinTexts(const std::vector<std::string>& values, const char* separator) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += values[i];
    }
    return text;
}
