#pragma once
// The developer screens ("ConsoleCommand", "DragonDemo", "MonsterDemo") exist only while the
// developer switch is on: with it off they are taken out of the registry, so no command can open
// them (a start-up after one with the switch on included).
// Returns true when they were registered.
bool RegisterDeveloperScenes();
