#pragma once
// JSON bodies of the account-server requests, built with cJSON so that no id or nickname can
// break out of its string.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// {"key":"text",...} in the given order.
std::string PrintJsonTexts(std::initializer_list<std::pair<const char*, std::string>> members);
// {"key":["text",...]}.
std::string PrintJsonTextArray(const char* key, const std::vector<std::string>& texts);
