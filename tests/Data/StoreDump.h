#pragma once
// A canonical text image of the whole master-data store, one line per record, for golden tests.
#include <string>

class DataManager;

std::string DumpStore(const DataManager& store);
