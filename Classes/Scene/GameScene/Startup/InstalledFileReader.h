#pragma once
// Reads an installed patch file as the game will read it, by its kind (ResourceKind): a JSON file
// must be an object, and the templates must hold every screen the start builds with the widgets it
// cannot go on without; an XML file must parse, a picture decode, a sound open, a table hold its
// rows. A file the game's reader would refuse stands in for the bundle's sound copy at every start,
// so the start-up check and the installation drop it instead.
#include <string_view>

#include "App/FileData.h"

class PropertyTree;

class InstalledFileReader {
public:
    // Whether the game reads files of the name's kind at all. A file of another kind (a note, a
    // list, a font: the system font is a setting, never a patched file) is not read.
    static bool IsRead(std::string_view name);
    // Whether the file (named by its file name) reads with the reader that will use it. A kind the
    // game does not read reads as sound.
    static bool Reads(std::string_view name, FileDataPtr file);
    // Whether the templates hold every screen the start builds, each a list of widget objects
    // holding the widgets the screen's scene needs.
    static bool HoldsStartScreens(const PropertyTree& templates);
};
