#pragma once
// JSON texts of the platform layer (account-server bodies, records, logs), built with cJSON so that
// no id, nickname or text can break out of its string.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct cJSON;

// The compact JSON text of the tree, which it then deletes; "" for a null tree.
std::string PrintJsonAndFree(cJSON* root);
// {"key":"text",...} in the given order.
std::string PrintJsonTexts(std::initializer_list<std::pair<const char*, std::string>> members);
// {"key":["text",...]}.
std::string PrintJsonTextArray(const char* key, const std::vector<std::string>& texts);
