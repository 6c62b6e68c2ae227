#pragma once
// Small helpers over cJSON for the test server.
#include <cjson/cJSON.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {
struct JsonDelete {
    void operator()(cJSON* node) const { cJSON_Delete(node); }
};
using Json = std::unique_ptr<cJSON, JsonDelete>;

// The parsed text, or null when it is not JSON.
Json ParseJson(const std::string& text);
// The most a file the server reads may hold (its tables, fixtures and static files hold far less).
constexpr int64_t kMostFileBytes = int64_t{256} << 20;
// Reads a whole plain file (a link to one is followed); "" when missing, when something else is at
// the name (a folder, a FIFO, a device) or when it holds more than kMostFileBytes.
std::string ReadFile(const std::string& path);
// Compact JSON text of the node.
std::string PrintJson(const cJSON* node);
// The text member, or fallback.
std::string JsonText(const cJSON* object, const char* key, const std::string& fallback = "");
// The number member as an int, or fallback: also for a fraction and for a number beyond an int's
// range, which are refused, never cut or wrapped.
int JsonInt(const cJSON* object, const char* key, int fallback = -1);
// A stored record's int member, checked as it is stored: `absent` when the record lacks it, nothing
// when it is there but no int (a fraction, past an int's range, text), so the record is not stored.
std::optional<int> StoredInt(const cJSON* object, const char* key, int absent);
// The number member as a 64-bit integer (a time, an amount), or fallback; also for a fraction and
// for a number beyond that range.
int64_t JsonInt64(const cJSON* object, const char* key, int64_t fallback);
// Sets the number under the key of the object, replacing what was there; nothing for a null object.
void PutNumber(cJSON* object, const char* key, double value);
// A success reply {"S":0,"D":{}}; `data` is its "D", for the caller to fill.
Json SuccessReply(cJSON*& data);
// A reply that carries only its status, {"S":status}.
std::string StatusOnlyReply(int status);
// A refusal that names its reason: a status of the server-message range (-7999 to -7000), whose "D"
// carries the text the client shows with it under "MSG".
std::string ServerMessageReply(int status, const char* message);
// The key of a dragon's costume part in a record, by the part's number from 1: "COSTUME01".
std::string CostumeKey(int number);
// The data folder's login reply, parsed: the sample town every account starts with is its "D".
Json ReadLoginFixture(const std::string& root);
// A number written whole in decimal digits (1 to 18 of them, no blank, sign or anything after), or
// none: " 18", "+20" and "10001abc" are not numbers.
std::optional<int64_t> WholeNumber(const std::string& text);
// Whole numbers as WholeNumber reads them, each within an int, between separators: "1,2,0" ->
// {1, 2, 0}, "" -> {}; none when any piece is no such number ("1,,2", "1,x", " 1", "1,").
std::optional<std::vector<int>> WholeNumberList(const std::string& text, char separator);
// Percent-decoding of %XX sequences only ("+" stays "+").
std::string PercentDecode(const std::string& text);
}  // namespace server
