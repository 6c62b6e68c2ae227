#pragma once
// Loading graphics ahead of the screens that need them, and dropping them all again.
#include <string>
#include <vector>

// The images the first screens draw (the title's, the download's and the platform login's), loaded
// as textures of their own, and the UI sheet's pieces, so that TextureManager::GetTexture finds them
// when the title or a stock popup is built. Returns how many files loaded (six images and the UI
// texture list).
int PreloadFirstScreenImages();
// The other template images of the start (the adventure map's, the notice banner, the shop stand):
// the start-up loads them after the first frame, before any screen drawing them can open. Returns
// how many loaded (four).
int PreloadLaterStartupImages();
// Both (screens drawn without the engine's start-up): ten images and the UI texture list.
int PreloadStartupImages();

// Registers sprite description files ("..._Export.xml") under their names without the suffix,
// e.g. the dragon sprite files the master data lists. Returns how many are registered.
int PreloadSpriteFiles(const std::vector<std::string>& files);

// Drops every texture, sprite, font and rendered text, and the helpers' own textures. Called before
// the GL context goes away.
void ReleaseAllGraphics();
