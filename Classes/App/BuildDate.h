#pragma once
// The date this build was made, as the compiler saw it: a time the world's clock has already passed
// on any machine the game runs on, which no device clock or reply can move.
#include <cstdint>

// Midnight UTC at the start of the day before the build's date (the compiler writes its local date,
// which runs up to a day ahead of UTC), in milliseconds on the Unix epoch; 0 when the compiler's date
// cannot be read.
int64_t BuildDateMs();
