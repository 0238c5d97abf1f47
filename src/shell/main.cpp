/*
 * Starts the program and returns AppMain's result as the exit code.
 */
#include "platform/system/Process.h"
#include "shell/App.h"

int main() {
#ifdef VELKARIS_KEEP_GL_LOADED
    plat::KeepGlLibrariesLoaded();
#endif
    return AppMain();
}
