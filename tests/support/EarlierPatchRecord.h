#pragma once
// The record of installed patch files as a build before the record kept each file's time wrote it
// (three fields a line): the next start reads and checks every file it names.
#include <string>

// Rewrites the record at the path without its times.
void DropRecordedTimes(const std::string& recordPath);
