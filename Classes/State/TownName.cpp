/*
 * Picks the nickname, or a localized text when it is empty.
 */
#include "State/TownName.h"

#include "App/LocalizedTextTable.h"

std::string ShownTownName(const std::string& nickname) {
    return nickname.empty() ? GetText("TownName.0000") : nickname;
}
