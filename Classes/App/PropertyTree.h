#pragma once
// A typed JSON tree (objects, arrays, numbers, texts, booleans) read over cJSON. Used for every
// JSON file of the bundle and every server reply. Getters take a key and an element index: when
// the value under the key is an array, the index picks the element; any other value is element 0
// only, so an index past 0 finds nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct cJSON;

// Parses a JSON text that must hold exactly one value; null when damaged or followed by more data.
cJSON* ParseWholeText(std::string_view text);

class PropertyTree {
public:
    PropertyTree();
    ~PropertyTree();
    PropertyTree(const PropertyTree&) = delete;
    PropertyTree& operator=(const PropertyTree&) = delete;

    // How a text under a number's key reads. The game's own tables may write "a~b" for a random
    // whole number in that range; nothing else does, and in a server's reply (or a file the game
    // wrote) such a text is no number: a reply's "1000~900000" gold would be a random amount.
    enum class RangeTexts { kNoNumber, kRandom };

    // Parses a JSON text. True only when the root is an object; otherwise the tree is left empty.
    // The tree's objects read range texts as the tree does.
    bool Parse(std::string_view text, RangeTexts ranges = RangeTexts::kNoNumber);

    // Parses a resource file found through LoadResourceFile, a table of the game's own (range texts
    // read as random numbers). False when missing or not an object.
    bool LoadFile(std::string_view name);

    bool IsEmpty() const { return node_ == nullptr; }
    bool HasKey(std::string_view key) const;

    // The integer under the key: floats and numeric texts convert (a fraction cut toward zero), and
    // in a table "a~b" gives a random value in [a, b]. -1 when the key is absent, the index past the
    // end, or the value cannot be converted.
    int32_t GetInt(std::string_view key, int index = 0) const;
    // As GetInt for values beyond 32 bits (times in milliseconds, account numbers).
    int64_t GetInt64(std::string_view key, int index = 0) const;
    // The number under the key; ints and numeric texts convert. -1.0 when absent.
    double GetDouble(std::string_view key, int index = 0) const;
    // The one reader of a whole number a reply field holds where the reader must tell a number from
    // its absence: a JSON number or a text of one (blanks around it allowed), a fraction cut toward
    // zero, within [low, high] (both within +-2^53). Nothing when the key is absent or holds a list,
    // an object, a range text "a~b" (in any tree), any other text, or a number outside the bounds.
    std::optional<int64_t> ReadInteger(std::string_view key, int64_t low, int64_t high) const;
    // The same for the element at the index of the list under the key; nothing when the key holds
    // no list, the list no such element, or the element is itself a list.
    std::optional<int64_t> ReadElement(std::string_view key, int index, int64_t low, int64_t high) const;
    // The text under the key; "" when absent or not a text.
    std::string GetString(std::string_view key, int index = 0) const;
    // True only for a JSON true.
    bool GetBool(std::string_view key, int index = 0) const;
    // The child object under the key, or the object element at the index when the value is an
    // array; null otherwise. The child lives as long as this tree.
    PropertyTree* GetObject(std::string_view key, int index = 0) const;
    // Whether the value under the key is an array.
    bool IsArray(std::string_view key) const;
    // Whether the value under the key (the element at the index of an array) is a JSON number, not
    // a text that GetInt would convert.
    bool IsNumber(std::string_view key, int index = 0) const;
    // Whether the key holds a readable list: absent (an empty list), or an array of at most
    // maxRows elements. Anything else under a list key is a damaged list.
    bool IsListOfAtMost(std::string_view key, int32_t maxRows) const;
    // The number of elements of the array under the key; 0 when absent or not an array.
    int32_t GetArraySize(std::string_view key) const;
    // Empties the list, fills it with the object's keys in byte-wise ascending order, returns the count.
    int32_t GetKeys(std::vector<std::string>& keys) const;
    // How many of the object's keys begin with the prefix (every key for an empty one), counted
    // without copying them: a bound checked before the keys are listed.
    int32_t CountKeys(std::string_view prefix = {}) const;

    // The JSON text of this tree (unformatted); "" when empty.
    std::string ToJson() const;

    // The underlying node, for code that builds or walks JSON itself.
    const cJSON* Node() const { return node_; }

private:
    explicit PropertyTree(cJSON* borrowed);
    // The first value under the key; null when absent or the tree is empty.
    const cJSON* Find(std::string_view key) const;
    const cJSON* Value(std::string_view key, int index) const;
    // The elements of an array node of this tree, listed on first use: cJSON keeps arrays as
    // linked lists, so reading element i would walk i elements, and a loop over a reply's rows
    // would be quadratic. The tree never changes its nodes, so the list stays valid.
    const std::vector<const cJSON*>& Elements(const cJSON* array) const;
    void Reset();

    // An object of more keys than a short walk finds its keys through an index built on the first
    // look-up past them: reading every key of an object of n keys would otherwise walk n * n / 2
    // children, seconds for the tens of thousands a reply may hold. The first child of a key wins,
    // as in the walk.
    static constexpr int32_t kWalkedKeys = 16;
    mutable std::unordered_map<std::string_view, const cJSON*> keyIndex_;
    mutable bool keysIndexed_ = false;

    cJSON* node_ = nullptr;
    bool owned_ = false;
    RangeTexts ranges_ = RangeTexts::kNoNumber;
    mutable std::map<const cJSON*, std::unique_ptr<PropertyTree>> children_;
    mutable std::unordered_map<const cJSON*, std::vector<const cJSON*>> elements_;
};
