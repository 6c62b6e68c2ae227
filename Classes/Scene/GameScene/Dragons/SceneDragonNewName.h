#pragma once
// The one-line naming screen ("DragonNewName"). Here only its rename-the-first-dragon mode, which an
// opener sets before opening it.
class SceneDragonNewName {
public:
    static SceneDragonNewName& Get() {
        static SceneDragonNewName instance;
        return instance;
    }

    // Renames the player's first dragon (the lowest dragon number); Done sends the new name.
    void SetRenameFirstDragonMode() { renameFirstDragon = true; }

    bool renameFirstDragon = false;
};
