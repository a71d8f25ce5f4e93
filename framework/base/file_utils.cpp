// FileUtils: search-path lookup with the porting fallbacks, whole-file I/O and safe writes.
#include "framework/base/file_utils.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/base/log.h"
#include "framework/base/plist.h"

namespace fw {

namespace {

// Turns resource names into full paths and moves whole files between disk and memory. A read first
// resolves its name through the cache, then by exact match in the search paths, then by a match
// that ignores case, and only then opens the file. The write methods meet in one routine that
// works on a temporary file. The path cache is shared state: changes to the search paths,
// successful writes, removals and folder creation empty it.
FileUtils* sharedFileUtils = nullptr;

// The folder below the user's data folder that holds the game's files.
const char* const writableFolderName = "Tarvel";

enum class EntryKind { File, Directory };

// stat() follows symbolic links, so a link counts as whatever it points to. Devices, sockets and
// the like match neither kind.
bool entryExists(const std::string& path, EntryKind kind)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    return kind == EntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
}

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string withForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string withoutLeadingSlashes(const std::string& path)
{
    const std::size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? std::string() : path.substr(first);
}

std::vector<std::string> splitComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // Empty components are dropped, so "a//b/" gives "a" and "b". Without a further slash find()
    // returns npos, which min() turns into the path's length; start then moves past the end and
    // the loop stops.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The entry of `folder` whose name equals `name` without regard to case. When several
// entries match, the one that sorts first wins, so the choice does not depend on the order
// the directory lists its entries in.
std::string findEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder name means the current directory. The smart pointer closes the directory on
    // every return below.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return std::string();
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        // The comparison is by byte value, so of "hero.png" and "Hero.png" the second wins.
        if (best.empty() || best.compare(entry->d_name) > 0) best = entry->d_name;
    }
    return best;
}

// Finds `relativePath` below `base` (ending in "/"), matching each component without regard
// to case where the exact name is missing.
std::string findIgnoringCase(const std::string& base, const std::string& relativePath, EntryKind kind)
{
    std::string path = base;
    const std::vector<std::string> components = splitComponents(relativePath);
    if (components.empty()) return std::string();
    // With base "/res/" and "UI/Icon.png", where the disk holds "ui/icon.png", the first pass
    // corrects the path to "/res/ui/" and the second to "/res/ui/icon.png". All but the last
    // component must be folders.
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        const std::string& component = components[i];
        std::string next = path + component;
        // The exact spelling is tried first, so a folder is listed only for a component that is
        // missing or of the wrong kind.
        if (!entryExists(next, last ? kind : EntryKind::Directory)) {
            const std::string match = findEntryIgnoringCase(path, component);
            if (match.empty()) return std::string();
            next = path + match;
            // Only the one chosen match is checked; if it is of the wrong kind the search ends
            // without trying other spellings.
            if (!entryExists(next, last ? kind : EntryKind::Directory)) return std::string();
        }
        path = last ? next : next + "/";
    }
    return path;
}

std::string currentDirectory()
{
    char buffer[4096];
    // The fallback also ends in "/", because callers append names to the result directly.
    if (::getcwd(buffer, sizeof(buffer)) == nullptr) return "./";
    return withTrailingSlash(buffer);
}

// Writes all bytes to an open descriptor, retrying short writes.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            // An interrupted call wrote nothing, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // If 4096 of 10000 bytes were accepted, the next pass continues at offset 4096 with 5904
        // left.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates a new file next to `fullPath` with a name no other writer uses.
int createTemporaryFile(const std::string& fullPath, std::string& tempPath)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = fullPath + StringUtils::format(".tmp%ld.%u", static_cast<long>(::getpid()), counter++);
        // O_EXCL makes open() fail when the name exists, so a file left by another process or an
        // earlier run is not overwritten.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash earns another attempt with the next counter value. Other errors, such
        // as a missing folder, would just repeat, so they go straight back to the caller.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    if (sharedFileUtils == nullptr) sharedFileUtils = new FileUtils();
    return sharedFileUtils;
}

void FileUtils::destroyInstance()
{
    // Pointers obtained from getInstance() before this call must not be used afterwards.
    delete sharedFileUtils;
    sharedFileUtils = nullptr;
}

FileUtils::FileUtils() : _defaultResRootPath(currentDirectory())
{
    // The root is not recorded in _originalSearchPaths, so a later change of root does not carry
    // the old one along.
    _searchPaths.push_back(_defaultResRootPath);
}

std::string FileUtils::makeFullSearchPath(const std::string& path) const
{
    // With root "/game/", "hd" becomes "/game/hd/" and an empty path becomes the root itself.
    return withTrailingSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    _originalSearchPaths = searchPaths;
    _searchPaths.clear();
    bool haveRoot = false;
    for (const std::string& path : searchPaths) {
        _searchPaths.push_back(makeFullSearchPath(path));
        // A caller can place the root anywhere in the list, for instance as an empty entry, and it
        // keeps that priority. Otherwise it is added last and is searched after all the others.
        if (_searchPaths.back() == _defaultResRootPath) haveRoot = true;
    }
    if (!haveRoot && !_defaultResRootPath.empty()) _searchPaths.push_back(_defaultResRootPath);
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    const std::string fullPath = makeFullSearchPath(path);
    if (front) {
        // Both lists are changed at the same end, so rebuilding from the original paths keeps this
        // entry's priority among the added ones.
        _originalSearchPaths.insert(_originalSearchPaths.begin(), path);
        _searchPaths.insert(_searchPaths.begin(), fullPath);
    } else {
        _originalSearchPaths.push_back(path);
        _searchPaths.push_back(fullPath);
    }
    purgeCachedEntries();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    _defaultResRootPath = withTrailingSlash(path);
    // Replaying the paths as given, not the full ones, attaches relative entries to the new root.
    // The copy is separate from the member that setSearchPaths() overwrites.
    const std::vector<std::string> originalPaths = _originalSearchPaths;
    setSearchPaths(originalPaths);
}

void FileUtils::purgeCachedEntries()
{
    _fullPathCache.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::findInSearchPaths(const std::string& filename, bool directory) const
{
    if (filename.empty()) return std::string();
    // The prefix keeps a file lookup and a folder lookup of the same name apart. The key uses the
    // name as passed, so spellings with "\" and "/" get separate entries.
    const std::string cacheKey = (directory ? "d:" : "f:") + filename;
    const auto cached = _fullPathCache.find(cacheKey);
    if (cached != _fullPathCache.end()) return cached->second;

    const EntryKind kind = directory ? EntryKind::Directory : EntryKind::File;
    const std::string name = withForwardSlashes(filename);
    std::string found;
    // An existing absolute path is taken as it is, before any search path is considered.
    if (isAbsolutePath(name) && entryExists(name, kind)) {
        found = name;
    } else {
        // Inside the resource tree a leading "/" is relative to the search paths.
        const std::string relative = withoutLeadingSlashes(name);
        if (!relative.empty()) {
            for (const std::string& searchPath : _searchPaths) {
                if (entryExists(searchPath + relative, kind)) {
                    found = searchPath + relative;
                    break;
                }
            }
            // This runs only after the exact name failed in every search path, so an exact match
            // in a later path beats a match in an earlier one that differs in case.
            for (auto it = _searchPaths.begin(); found.empty() && it != _searchPaths.end(); ++it)
                found = findIgnoringCase(*it, relative, kind);
            // A full path made on Windows may differ from the disk in the case of its names.
            if (found.empty() && isAbsolutePath(name)) found = findIgnoringCase("/", relative, kind);
        }
    }
    // Misses are not cached, so a file that appears later is found by the next lookup. A cached
    // hit is returned without checking the disk again.
    if (!found.empty()) _fullPathCache[cacheKey] = found;
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return std::string();
    const std::string found = findInSearchPaths(filename, false);
    if (found.empty()) log("fullPathForFilename: no file found at %s", filename.c_str());
    return found;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    // Uses the lookup directly, so asking about a missing file writes no log line.
    return !findInSearchPaths(filename, false).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    return !findInSearchPaths(dirPath, true).empty();
}

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return Data();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
    if (!file) {
        log("Cannot open %s: %s", fullPath.c_str(), std::strerror(errno));
        return Data();
    }
    std::size_t capacity = 64 * 1024;
    std::size_t size = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    // The size is not queried in advance; the buffer doubles until a read leaves room in it. For
    // 100000 bytes the first read fills 65536, the buffer grows to 131072, and the second read
    // adds 34464 and ends the loop. A file of exactly 65536 bytes needs a second read that returns
    // nothing.
    while (buffer != nullptr) {
        size += std::fread(buffer + size, 1, capacity - size, file.get());
        if (size < capacity) break;
        // When realloc() fails the old block is still allocated, so the result goes into a
        // separate pointer and the old block is freed.
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, capacity * 2));
        if (grown == nullptr) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        buffer = grown;
        capacity *= 2;
    }
    // A short read means either end of file or an error, and only ferror() tells them apart.
    if (buffer == nullptr || std::ferror(file.get())) {
        log("Cannot read %s", fullPath.c_str());
        std::free(buffer);
        return Data();
    }
    Data data;
    // An empty file gives the same null Data as a missing one. For other files the malloc buffer
    // passes to Data, which frees it.
    if (size > 0)
        data.fastSet(buffer, size);
    else
        std::free(buffer);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    const Data data = getDataFromFile(filename);
    if (data.isNull()) return std::string();
    // The length is passed explicitly, so zero bytes inside the file are kept.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    // Resolving the name first lets a missing file return early and gives the parser the full
    // path. The second lookup, inside getDataFromFile(), then gets an absolute path.
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return ValueMap();
    const Data data = getDataFromFile(fullPath);
    return plist::valueMapFromXml(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), fullPath);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return ValueVector();
    const Data data = getDataFromFile(fullPath);
    return plist::valueVectorFromXml(reinterpret_cast<const char*>(data.getBytes()), data.getSize(),
                                     fullPath);
}

bool FileUtils::writeBytesToFile(const void* bytes, std::size_t size, const std::string& fullPath) const
{
    if (fullPath.empty()) {
        log("Cannot write a file without a name");
        return false;
    }
    std::string tempPath;
    const int fd = createTemporaryFile(fullPath, tempPath);
    if (fd < 0) {
        log("Cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // fsync() comes before the rename so that the contents are on disk before the target's name
    // refers to them.
    bool written = writeAll(fd, static_cast<const unsigned char*>(bytes), size) && ::fsync(fd) == 0;
    // Saved now because close() may change errno.
    const int writeError = errno;
    // close() stands on the left of && so that the descriptor is closed even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(tempPath.c_str(), fullPath.c_str()) != 0) {
        // If written is true, the rename failed and errno describes it; otherwise the value saved
        // before close() is reported.
        const int error = written ? errno : writeError;
        ::unlink(tempPath.c_str());
        log("Cannot write %s: %s", fullPath.c_str(), std::strerror(error));
        return false;
    }
    // A new file may now shadow a file found earlier in a later search path.
    _fullPathCache.clear();
    return true;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const
{
    return writeBytesToFile(data.getBytes(), data.getSize(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const
{
    return writeBytesToFile(text.data(), text.size(), fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const
{
    const std::string xml = plist::xmlFromValueMap(dict);
    // Stopping here leaves an existing file untouched instead of replacing it with an empty one.
    if (xml.empty()) {
        log("Cannot write %s: the value map has no property-list form", fullPath.c_str());
        return false;
    }
    return writeBytesToFile(xml.data(), xml.size(), fullPath);
}

std::string FileUtils::getWritablePath() const
{
    // The folder is looked up once and remembered. A path set through setWritablePath() skips the
    // SDL query, and setting an empty one brings it back on the next call.
    if (_writablePath.empty()) {
        if (char* prefPath = SDL_GetPrefPath("", writableFolderName)) {
            _writablePath = withTrailingSlash(prefPath);
            SDL_free(prefPath);
        } else {
            log("No user data folder (%s); writing into the current directory", SDL_GetError());
            _writablePath = currentDirectory();
        }
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path)
{
    _writablePath = withTrailingSlash(path);
}

bool FileUtils::removeFile(const std::string& fullPath) const
{
    if (::unlink(fullPath.c_str()) != 0) {
        log("Cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // A cached lookup may still name the removed file.
    _fullPathCache.clear();
    return true;
}

bool FileUtils::createDirectory(const std::string& dirPath) const
{
    if (dirPath.empty()) return false;
    // A relative path is created below the current directory, not below the resource root.
    std::string path = isAbsolutePath(dirPath) ? "/" : "";
    for (const std::string& component : splitComponents(dirPath)) {
        path += component + "/";
        // Parents are made in order: "/a/b" tries "/a/" and then "/a/b/". Components that already
        // exist are accepted.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            log("Cannot create folder %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    // EEXIST can also mean that something other than a folder has the name, so the final path is
    // checked again.
    const bool exists = entryExists(path, EntryKind::Directory);
    if (exists) _fullPathCache.clear();
    return exists;
}

} // namespace fw
