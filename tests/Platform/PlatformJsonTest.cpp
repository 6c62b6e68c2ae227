// Account-server bodies are built with a JSON writer: ids and nicknames cannot leave their strings.
#include <gtest/gtest.h>

#include "App/PropertyTree.h"
#include "Platform/PlatformJson.h"

namespace {

TEST(PlatformJson, TextsStayInsideTheirStrings) {
    const std::string hostile = "x\"],\"s\":0,\"y\":[\"\\";
    PropertyTree body;
    ASSERT_TRUE(body.Parse(PrintJsonTextArray("uids", {"G:1", hostile})));
    ASSERT_EQ(body.GetArraySize("uids"), 2);
    EXPECT_EQ(body.GetString("uids", 1), hostile);
    EXPECT_FALSE(body.HasKey("s"));

    PropertyTree login;
    ASSERT_TRUE(login.Parse(PrintJsonTexts({{"u", hostile}, {"n", "龙\n"}})));
    EXPECT_EQ(login.GetString("u"), hostile);
    EXPECT_EQ(login.GetString("n"), "龙\n");
    EXPECT_EQ(PrintJsonTextArray("uids", {}), R"({"uids":[]})");
}

}  // namespace
