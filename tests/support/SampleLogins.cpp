#include "support/SampleLogins.h"

#include "support/TempFolders.h"

std::string SampleLoginWithReadyLab() {
    std::string login = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string objects = "\"FOBJECT\": [\n";
    const std::string entered = "\"DRAGON_NO\": 11, \"DRAGON_RANK\"";
    const size_t at = login.find(objects);
    const size_t tournament = login.find(entered);
    if (at == std::string::npos || tournament == std::string::npos) return {};
    login.replace(tournament, entered.size(), "\"DRAGON_NO\": 0, \"DRAGON_RANK\"");
    login.insert(at + objects.size(), "      {\"NO\": " + std::to_string(kReadyLabNo) +
                                          ", \"MASTER_FOBJECT_ID\": 1008, \"POS_X\": 8, \"POS_Y\": 10, "
                                          "\"DIR\": 0, \"SPREAD_LAB_COOLTIME\": -1},\n");
    return login;
}
