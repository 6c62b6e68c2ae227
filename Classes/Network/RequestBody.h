#pragma once
// The JSON body of one request: members in the order added, one- or two-letter keys, numbers
// printed as plain integers, texts escaped by the JSON printer, compact form.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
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
    // Queues a request that pays, uses, claims or posts something: refused (0) while a request of
    // the same message id for the same target (the members under the keys; no keys: any) is
    // unanswered, so a second tap, a repeated answer or a stale screen cannot act twice.
    int QueueOnce(int32_t messageId, const char* category, const char* action,
                  std::initializer_list<const char*> targetKeys) const;
    // The price of a paid finish as it stands when the request leaves; none when nothing is left
    // to pay for or what it finishes is gone.
    using PriceNow = std::function<std::optional<int32_t>()>;
    // QueueOnce for a paid finish whose body holds the price the player confirmed under `priceKey`:
    // a finish waiting behind a slow request must not carry a price the server no longer takes.
    // As it leaves, the price under the key becomes the price then, never above the confirmed one;
    // a price that rose (the timer started again) or ran out stays as confirmed, for the server to
    // refuse with its reason, and nothing is paid that the player did not agree to. No key or no
    // function: QueueOnce.
    int QueueOncePriced(int32_t messageId, const char* category, const char* action,
                        std::initializer_list<const char*> targetKeys, const char* priceKey,
                        PriceNow priceNow) const;

private:
    cJSON* object_;
};

// Queues a request without body (no "j" key in the query). Always 1.
int QueueWithoutBody(int32_t messageId, const char* category, const char* action);

// The same for a request that pays or claims: refused while one of the message id is unanswered.
int QueueWithoutBodyOnce(int32_t messageId, const char* category, const char* action);

// Queues a request whose body is one number member.
int QueueOneNumber(int32_t messageId, const char* category, const char* action, const char* key,
                   int64_t value);
// The same, once per value while unanswered (RequestBody::QueueOnce with the member as target).
int QueueOneNumberOnce(int32_t messageId, const char* category, const char* action, const char* key,
                       int64_t value);

// List texts of request bodies: values in decimal joined with the separator, no trailing one.
std::string JoinNumbers(const std::vector<int64_t>& values, const char* separator = ",");
std::string JoinTexts(const std::vector<std::string>& values, const char* separator = ",");
