#pragma once
// Loading graphics ahead of the screens that need them, and dropping them all again.
#include <string>
#include <vector>

// The title screen's images, loaded as textures of their own, and the UI sheet's pieces, so that
// TextureManager::GetTexture finds them when the title or a stock popup is built. Returns how many
// files loaded (six images and the UI texture list).
int PreloadStartupImages();

// Registers sprite description files ("..._Export.xml") under their names without the suffix,
// e.g. the dragon sprite files the master data lists. Returns how many are registered.
int PreloadSpriteFiles(const std::vector<std::string>& files);

// Drops every texture, sprite, font and rendered text, and the helpers' own textures. Called before
// the GL context goes away.
void ReleaseAllGraphics();
