#pragma once
// The sample login as tests queue it with one change to the town it serves.
#include <string>

// The sample login with a ready laboratory (object 40, class 1008) on a free spot and no dragon
// entered in the tournament (the sample enters Ember, whose body the laboratory tests move); ""
// when the sample no longer has the places this changes.
std::string SampleLoginWithReadyLab();
