#pragma once
// The JSON body of one request: members in the order added, one- or two-letter keys, numbers
// printed as plain integers, texts escaped by the JSON printer, compact form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct cJSON;

class RequestBody {
public:
    RequestBody();
    ~RequestBody();
    RequestBody(const RequestBody&) = delete;
    RequestBody& operator=(const RequestBody&) = delete;

    // False when the JSON object could not be created; nothing may be queued then.
    bool Valid() const { return object_ != nullptr; }

    RequestBody& Number(const char* key, int64_t value);
    RequestBody& Text(const char* key, std::string_view value);

    // The compact JSON text.
    std::string Print() const;
    // Prints and queues the request with flags 1. 1 when queued, 0 when the body is invalid.
    int Queue(int32_t messageId, const char* category, const char* action) const;

private:
    cJSON* object_;
};

// Queues a request without body (no "j" key in the query). Always 1.
int QueueWithoutBody(int32_t messageId, const char* category, const char* action);

// Queues a request whose body is one number member.
int QueueOneNumber(int32_t messageId, const char* category, const char* action, const char* key, int64_t value);

// List texts of request bodies: values in decimal joined with the separator, no trailing one.
std::string JoinNumbers(const std::vector<int64_t>& values, const char* separator = ",");
std::string JoinTexts(const std::vector<std::string>& values, const char* separator = ",");
