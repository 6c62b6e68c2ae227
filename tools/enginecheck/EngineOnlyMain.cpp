// A program linked with the engine library alone. Every engine object is pulled in (whole archive),
// so an engine file that calls into the game (Data, Network, State, Platform, scenes) leaves an
// undefined symbol here and the build fails, even where the game's own programs would link.
#include "App/Log.h"

int main() {
    LogPrintf("the engine links on its own\n");
    return 0;
}
