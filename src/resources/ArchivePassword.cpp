/*
 * Reads the environment on each call without caching, so a changed variable takes effect at the
 * next call.
 */
#include "resources/ArchivePassword.h"

#include <cstdlib>

#include "BuildConfig.h"

std::string ArchivePassword() {
    const char* env = std::getenv("VELKARIS_ARCHIVE_PASSWORD");
    std::string password = env && *env ? env : VELKARIS_ARCHIVE_PASSWORD_DEFAULT;
    if (password.size() > ArchivePasswordMax) password.resize(ArchivePasswordMax);
    return password;
}
