// Keeping a state file the game cannot read out of the way of the next save.
#include "game/state/state_file_keeping.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "framework/base/file_utils.h"

namespace {

// Enough for a player who keeps starting on a broken file; past it the file stays in place.
constexpr int kMostKeptCopies = 1000;

bool pathIsTaken(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace

bool CanOpenStateFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

std::string KeepStateFileAside(const std::string& path)
{
    for (int number = 1; number <= kMostKeptCopies; ++number) {
        const std::string aside = path + ".damaged-" + std::to_string(number);
        if (pathIsTaken(aside)) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
        // The file lookups remember the state file as present.
        fw::FileUtils::getInstance()->purgeCachedEntries();
        return aside;
    }
    return std::string();
}
