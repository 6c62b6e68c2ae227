#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "App/GameRandom.h"
#include "App/PropertyTree.h"

namespace {
const char* kReply = R"({"S":0,"T":[5,120,"300",2.75],"NAME":"Dora","F":1.9,"BIG":3000000000,
  "OK":true,"NO":false,"TXT":"12abc","RANGE":"3~7","LIST":[{"ID":1},{"ID":2},7],"OBJ":{"B":2,"A":1},
  "MS":1700000000123,"NUL":null})";
}

TEST(PropertyTree, ParseAcceptsOnlyObjectRoots) {
    PropertyTree tree;
    EXPECT_TRUE(tree.Parse(kReply));
    for (const char* bad : {"[1,2]", "42", "\"x\"", "{\"a\":", "", "{\"a\":1}}"}) {
        EXPECT_FALSE(tree.Parse(bad)) << bad;
        EXPECT_TRUE(tree.IsEmpty()) << bad;
        EXPECT_FALSE(tree.HasKey("a"));
    }
}

TEST(PropertyTree, Getters) {
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(kReply));
    struct IntCase {
        const char* key;
        int index;
        int expected;
    } ints[] = {
        {"S", 0, 0},     {"T", 0, 5},   {"T", 1, 120},      {"T", 2, 300},  {"T", 3, 2},
        {"T", 4, -1},    {"T", -1, -1}, {"F", 0, 1},        {"BIG", 0, -1}, {"TXT", 0, -1},
        {"NAME", 0, -1}, {"OK", 0, -1}, {"MISSING", 0, -1}, {"NUL", 0, -1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(tree.GetInt(c.key, c.index), c.expected) << c.key << "[" << c.index << "]";

    EXPECT_EQ(tree.GetInt64("MS"), 1700000000123LL);
    EXPECT_EQ(tree.GetInt64("BIG"), 3000000000LL);
    EXPECT_DOUBLE_EQ(tree.GetDouble("F"), 1.9);
    EXPECT_DOUBLE_EQ(tree.GetDouble("T", 2), 300.0);
    EXPECT_DOUBLE_EQ(tree.GetDouble("MISSING"), -1.0);
    EXPECT_EQ(tree.GetString("NAME"), "Dora");
    EXPECT_EQ(tree.GetString("T", 2), "300");
    EXPECT_EQ(tree.GetString("S"), "");
    EXPECT_TRUE(tree.GetBool("OK"));
    EXPECT_FALSE(tree.GetBool("NO"));
    EXPECT_FALSE(tree.GetBool("S"));
    EXPECT_TRUE(tree.HasKey("NUL"));
    EXPECT_FALSE(tree.HasKey("nul"));
}

TEST(PropertyTree, ObjectsArraysAndKeys) {
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(kReply));
    EXPECT_EQ(tree.GetArraySize("LIST"), 3);
    EXPECT_EQ(tree.GetArraySize("OBJ"), 0);
    EXPECT_EQ(tree.GetArraySize("MISSING"), 0);
    ASSERT_NE(tree.GetObject("LIST", 1), nullptr);
    EXPECT_EQ(tree.GetObject("LIST", 1)->GetInt("ID"), 2);
    EXPECT_EQ(tree.GetObject("LIST", 2), nullptr);
    EXPECT_EQ(tree.GetObject("LIST", 3), nullptr);
    EXPECT_EQ(tree.GetObject("NAME"), nullptr);
    PropertyTree* obj = tree.GetObject("OBJ");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj, tree.GetObject("OBJ"));
    std::vector<std::string> keys{"stale"};
    EXPECT_EQ(obj->GetKeys(keys), 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B"}));
}

// A value that is no array is element 0 of its key and nothing else: a loop that reads rows until
// the first absent one ends, where it read the same object again forever.
TEST(PropertyTree, ASingleValueIsOnlyElementZero) {
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(kReply));
    EXPECT_NE(tree.GetObject("OBJ", 0), nullptr);
    for (int index : {1, 2, 1000}) {
        EXPECT_EQ(tree.GetObject("OBJ", index), nullptr) << index;
        EXPECT_EQ(tree.GetInt("S", index), -1) << index;
        EXPECT_EQ(tree.GetString("NAME", index), "") << index;
        EXPECT_FALSE(tree.GetBool("OK", index)) << index;
    }
    int rows = 0;
    while (tree.GetObject("OBJ", rows) != nullptr && rows < 10) ++rows;
    EXPECT_EQ(rows, 1);
    // A list key holds a readable list only when absent or an array within the bound.
    EXPECT_TRUE(tree.IsListOfAtMost("LIST", 3));
    EXPECT_FALSE(tree.IsListOfAtMost("LIST", 2));
    EXPECT_TRUE(tree.IsListOfAtMost("MISSING", 0));
    for (const char* key : {"OBJ", "S", "NAME", "NUL"}) EXPECT_FALSE(tree.IsListOfAtMost(key, 1000)) << key;
    EXPECT_TRUE(tree.IsArray("LIST"));
    EXPECT_FALSE(tree.IsArray("OBJ"));
}

TEST(PropertyTree, RandomRangeStaysInRangeAndFollowsTheSeed) {
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(R"({"R":"3~7","REV":"9~4","BAD":"3~x"})", PropertyTree::RangeTexts::kRandom));
    SeedGameRandom(42);
    std::vector<int> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 200; ++i) {
        const int value = tree.GetInt("R");
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 7);
        sawLow |= value == 3;
        sawHigh |= value == 7;
        first.push_back(value);
        const int reversed = tree.GetInt("REV");
        ASSERT_GE(reversed, 4);
        ASSERT_LE(reversed, 9);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(tree.GetInt("BAD"), -1);
    SeedGameRandom(42);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tree.GetInt("R"), first[i * 1]);
        tree.GetInt("REV");
    }
}

// A range text is a table's: in any other tree (a reply, a file the game wrote) it is no number,
// and so is a numeric text other than a decimal one. The bounded readers never take a range, a
// list for its element or a number outside their bounds, in any tree.
TEST(PropertyTree, OnlyATableReadsARangeTextAndTheBoundedReadersAreStrict) {
    const char* text = R"({"R":"3~3","HEX":"0x10","NAN":"nan","TXT":" 12 ","F":"7.9","N":-4,"L":[5,[6],"7"],
        "O":{"R":"4~4","L":[1]},"BIG":1e999})";
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(text));
    PropertyTree table;
    ASSERT_TRUE(table.Parse(text, PropertyTree::RangeTexts::kRandom));
    struct Case {
        const PropertyTree* tree;
        const char* key;
        int index;
        int32_t expected;
    };
    const Case cases[] = {
        {&reply, "R", 0, -1},
        {&table, "R", 0, 3},
        {&reply, "HEX", 0, -1},
        {&table, "HEX", 0, 16},
        {&reply, "NAN", 0, -1},
        {&reply, "TXT", 0, 12},
        {&reply, "F", 0, 7},
        {&reply, "L", 2, 7},
        {&reply, "BIG", 0, -1},
        {reply.GetObject("O"), "R", 0, -1},
        {table.GetObject("O"), "R", 0, 4},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.tree, nullptr);
        EXPECT_EQ(c.tree->GetInt(c.key, c.index), c.expected) << c.key << (c.tree == &table ? " table" : "");
    }
    EXPECT_DOUBLE_EQ(reply.GetDouble("HEX"), -1.0);

    for (const PropertyTree* tree : {&reply, &table}) {
        EXPECT_EQ(tree->ReadInteger("TXT", 0, 100), 12);
        EXPECT_EQ(tree->ReadInteger("F", 0, 100), 7);
        EXPECT_EQ(tree->ReadInteger("F", 0, 7), 7) << "the fraction is cut before the bound is asked";
        EXPECT_EQ(tree->ReadInteger("N", -4, 0), -4);
        for (const auto& [key, low, high] :
             {std::tuple{"R", 0, 10}, std::tuple{"HEX", 0, 100}, std::tuple{"N", -3, 0},
              std::tuple{"TXT", 0, 11}, std::tuple{"L", 0, 10}, std::tuple{"O", 0, 10},
              std::tuple{"BIG", 0, 10}, std::tuple{"MISSING", 0, 10}})
            EXPECT_EQ(tree->ReadInteger(key, low, high), std::nullopt) << key;
        EXPECT_EQ(tree->ReadElement("L", 0, 0, 10), 5);
        EXPECT_EQ(tree->ReadElement("L", 2, 0, 10), 7);
        EXPECT_EQ(tree->ReadElement("L", 1, 0, 10), std::nullopt) << "a list inside the list";
        EXPECT_EQ(tree->ReadElement("L", 3, 0, 10), std::nullopt) << "past the end";
        EXPECT_EQ(tree->ReadElement("TXT", 0, 0, 100), std::nullopt) << "no list";
    }
}

TEST(PropertyTree, EmptyTreeAnswersDefaults) {
    PropertyTree tree;
    EXPECT_EQ(tree.GetInt("A"), -1);
    EXPECT_EQ(tree.GetString("A"), "");
    EXPECT_EQ(tree.GetObject("A"), nullptr);
    EXPECT_EQ(tree.GetArraySize("A"), 0);
    std::vector<std::string> keys;
    EXPECT_EQ(tree.GetKeys(keys), 0);
}

// A reply's rows are read by index in a loop; each read must find its element directly, or a
// list of many rows takes quadratic time on the main thread.
TEST(PropertyTree, IndexLoopsOverALongArrayTakeLinearTime) {
    constexpr int kRows = 100000;
    std::string text = "{\"ROWS\":[";
    for (int i = 0; i < kRows; ++i) text += (i ? "," : "") + std::to_string(i % 7);
    text += "]}";
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(text));
    const auto start = std::chrono::steady_clock::now();
    int64_t sum = 0;
    const int32_t size = tree.GetArraySize("ROWS");
    for (int32_t i = 0; i < size; ++i) sum += tree.GetInt("ROWS", i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(size, kRows);
    EXPECT_EQ(sum, int64_t{kRows / 7} * 21 + 0 + 1 + 2 + 3 + 4);  // 100000 = 7 * 14285 + 5
    // Walking the array at every index takes ten seconds and more.
    EXPECT_LT(elapsed, std::chrono::seconds(5));

    // A second text read into the same tree answers from its own elements.
    ASSERT_TRUE(tree.Parse("{\"ROWS\":[9,8]}"));
    EXPECT_EQ(tree.GetArraySize("ROWS"), 2);
    EXPECT_EQ(tree.GetInt("ROWS", 1), 8);
    EXPECT_EQ(tree.GetInt("ROWS", 2), -1);
}

// An object's keys listed and then read one by one (profiles, receipts, quests of a reply): each
// read must find its key directly, or an object of many keys takes quadratic time on the main
// thread. A key given twice answers its first value, with or without the index.
TEST(PropertyTree, KeyLoopsOverALargeObjectTakeLinearTime) {
    constexpr int kKeys = 40000;
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i)
        text += "\"" + std::to_string(i) + "\":{\"N\":" + std::to_string(i % 5) + "},";
    text += "\"0\":{\"N\":9}}";
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(text));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> keys;
    tree.GetKeys(keys);
    int64_t sum = 0;
    for (const std::string& key : keys) {
        if (const PropertyTree* entry = tree.GetObject(key)) sum += entry->GetInt("N");
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(keys.size(), static_cast<size_t>(kKeys + 1));
    EXPECT_EQ(sum, int64_t{kKeys / 5} * 10);  // "0" listed twice, read both times as its first value
    // Walking the children at every key takes over eight seconds; the index, about a tenth of a
    // second. The bound leaves room for a sanitizer build on two busy cores.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
    EXPECT_FALSE(tree.HasKey("40000"));
    EXPECT_EQ(tree.GetObject("39999")->GetInt("N"), 4);

    // A small object, read by its walk, keeps the first of a repeated key too.
    ASSERT_TRUE(tree.Parse(R"({"A":1,"B":2,"A":3})"));
    EXPECT_EQ(tree.GetInt("A"), 1);
    EXPECT_FALSE(tree.HasKey("C"));
}
