#pragma once
// Files the start-up screens with the scene registry; called before the scene manager starts.
void RegisterStartupScenes();
