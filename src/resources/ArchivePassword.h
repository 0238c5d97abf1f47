#pragma once
#include <cstddef>
#include <string>

// The archive holds at most this many password bytes; a longer one is cut.
constexpr size_t ArchivePasswordMax = 11;

// The archive password setting, shared by the game and the asset tool:
// VELKARIS_ARCHIVE_PASSWORD when it is set and not empty, else the build's
// default. Cut to ArchivePasswordMax bytes. Never print it.
std::string ArchivePassword();
