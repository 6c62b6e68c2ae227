#pragma once
// Caches as an earlier run left them after it installed the server's sample patch.
#include <string>
#include <vector>

// The sample patch installed, its versions in force and its files recorded; the record names the
// files of `extra` too, which the test has put in the patch folder.
void InstallSamplePatch(const std::string& caches, const std::vector<std::string>& extra);
