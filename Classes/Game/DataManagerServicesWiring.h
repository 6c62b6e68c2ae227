#pragma once
// The engine services the master-data store calls (texts, sprite descriptions, touch areas, the
// own town's view). The start-up wires them before DataManager::Init; so does anything else that
// loads the store the way the game does (the drawing benchmark).
class DataManager;

void WireDataManagerServices(DataManager& store);
