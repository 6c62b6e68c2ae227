#pragma once
// What the fuzz targets share: a quiet log, resource folders, and a walk over a JSON tree that
// calls every getter on every value, as the game's reply readers do.
#include <string>

class PropertyTree;

namespace fuzz {

// Sends the game's log (stdout) to /dev/null, so a run prints only the fuzzer's own lines (stderr).
void SilenceGameLog();
// Makes the repository's sample bundle the resource bundle and gives the run an empty Caches and
// Documents folder of its own (removed at exit). Returns the Caches folder.
const std::string& UseSampleBundle();
// Reads every value of the tree through each getter, descending into objects and arrays.
void ReadEveryValue(const PropertyTree& tree);

}  // namespace fuzz
