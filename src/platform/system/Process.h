#pragma once
#include <string>

namespace plat {

// The running executable's full path, the program's "first word of the command line".
std::string ExecutablePath();
// The folder of the executable, ending in '/'.
std::string ExecutableFolder();
// The Windows failure code E_FAIL; a Linux parent sees its low 8 bits (5).
constexpr int ExitFail = static_cast<int>(0x80004005u);

// Blocks of 128 KB and more come from the system and go straight back to it
// when freed. Otherwise the allocator raises that limit after the first large
// free, and every decoded sound and picture after it stays in the heap for good.
void ReturnLargeBlocksToSystem();
// Gives the pages of freed smaller blocks back to the system: the heap does
// not shrink by itself while anything above them still lives.
void ReturnFreedMemory();

// Keeps the GL driver libraries mapped until exit, so that LeakSanitizer can
// name what Mesa allocated. Call before video starts; harmless when absent.
void KeepGlLibrariesLoaded();

}  // namespace plat
