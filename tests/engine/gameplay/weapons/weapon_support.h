// Helpers of the weapon tests: weapon files written on the fly from key/value pairs into a
// temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/file_utils.h"

namespace vyktest {

using WpnEntries = std::vector<std::pair<std::string, std::string>>;

// Writes a value-map file of string entries at path (keys and values as given).
inline void writeValueMapFile(const std::string& path, const WpnEntries& entries)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& entry : entries)
        out << "  <key>" << entry.first << "</key><string>" << entry.second << "</string>\n";
    out << "</dict>\n</plist>\n";
}

// A temporary folder of weapon files, removed with its files at the end.
class WpnFolder
{
public:
    WpnFolder()
    {
        char pattern[] = "/tmp/vykwpnXXXXXX";
        folder = mkdtemp(pattern);
    }
    ~WpnFolder()
    {
        for (const std::string& file : files)
            std::remove(file.c_str());
        std::remove(folder.c_str());
    }

    // The full path of a new weapon file holding the entries.
    std::string write(const std::string& name, const WpnEntries& entries)
    {
        const std::string path = folder + "/" + name;
        writeValueMapFile(path, entries);
        files.push_back(path);
        return path;
    }

    std::string folder;
    std::vector<std::string> files;
};

} // namespace vyktest
