// FileUtils: finds resource files through an ordered list of search paths, reads and
// writes whole files, and knows the user's writable folder.
//
// Search rules:
// - Relative search paths are prefixed with the resource root; every search path ends in "/".
// - The first search path that holds a file wins; results are cached until the search
//   paths or the root change.
// - A name that starts with "/" and is not an existing filesystem path is looked up relative
//   to the search paths ("/r1920x1080" is the resource folder of that name).
// - Data made on Windows: "\" is read as "/", and a missing name is matched again with each
//   path component compared without regard to case (below the search paths, and for a full
//   path from the filesystem root).
// Writes go to a temporary file in the target's folder that is then renamed over the target,
// so a crash never leaves a half-written file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/value.h"

namespace fw {

class FileUtils
{
public:
    static FileUtils* getInstance();
    // Deletes the instance; the next getInstance() starts from the defaults again.
    static void destroyInstance();

    // Replaces the search paths. Relative entries get the resource root in front, every
    // entry gets a trailing "/", and the root itself is appended when it is not in the list.
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    // The full search paths, in search order.
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // Adds one path (made full like setSearchPaths does) at the end or, with front, at the
    // start. A path already in the list is added again.
    void addSearchPath(const std::string& path, bool front = false);

    // The folder relative search paths are based on; defaults to the current directory.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

    // The full path of a file found through the search paths, or "" (and a log line) when
    // no search path holds it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;
    // Forgets every cached lookup.
    void purgeCachedEntries();

    // Whole-file reads. A missing or unreadable file gives empty data, "" or an empty
    // container, and a log line.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Reads a property-list file whose root is a dictionary.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // Reads a property-list file whose root is an array.
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    // Whole-file writes to a full path; false (and a log line) when the file could not be
    // written, in which case an existing file is left as it was.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath) const;

    // The user's data folder, ending in "/". Created on first use.
    std::string getWritablePath() const;
    // Replaces the writable folder (tests point it at a temporary folder).
    void setWritablePath(const std::string& path);

    bool removeFile(const std::string& fullPath) const;
    // Creates the folder and any missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& dirPath) const;

private:
    FileUtils();

    std::string makeFullSearchPath(const std::string& path) const;
    // The full path of a file (or, with directory, a folder) or "" when none is found.
    std::string findInSearchPaths(const std::string& filename, bool directory) const;
    bool writeBytesToFile(const void* bytes, std::size_t size, const std::string& fullPath) const;

    // The paths as callers gave them, kept to rebuild the full paths when the root changes.
    std::vector<std::string> _originalSearchPaths;
    std::vector<std::string> _searchPaths;
    std::string _defaultResRootPath;
    mutable std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

} // namespace fw
