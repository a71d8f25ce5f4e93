// FileUtils: search paths and their order, the porting fallbacks (backslashes, case, a
// leading "/"), the lookup cache, whole-file reads, safe writes and missing files.
#include "framework/base/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A fresh FileUtils whose resource root is a temporary folder holding:
//   a/shared.txt  a/Readme.txt  a/r1920x1080/
//   b/shared.txt  b/only_b.txt  b/readme.txt  b/Sub/Mixed.TXT
class FileUtilsTest : public ::testing::Test
{
protected:
    // Builds the folder tree first, then replaces the FileUtils singleton, so search paths and
    // cached lookups from an earlier test cannot leak into this one. The root is set last because
    // relative search paths are resolved against it.
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // same string then holds the real folder name.
        std::string pattern = std::string(VYK_BUILD_DIR) + "/file_utils_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets the tests build paths by plain concatenation, in the same form
        // FileUtils reports them.
        _root = pattern + "/";
        write("a/shared.txt", "from a");
        write("a/Readme.txt", "upper");
        fs::create_directories(_root + "a/r1920x1080");
        write("b/shared.txt", "from b");
        write("b/only_b.txt", "b only");
        write("b/readme.txt", "lower");
        write("b/Sub/Mixed.TXT", "mixed");
        FileUtils::destroyInstance();
        _files = FileUtils::getInstance();
        _files->setDefaultResourceRootPath(_root);
    }
    void TearDown() override
    {
        FileUtils::destroyInstance();
        fs::remove_all(_root);
    }
    void write(const std::string& relative, const std::string& text)
    {
        // An ofstream creates a file but not its parent folders, so those must exist first.
        fs::create_directories(fs::path(_root + relative).parent_path());
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(_root + relative, std::ios::binary) << text;
    }
    std::vector<std::string> filesIn(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_root + relative))
            names.push_back(entry.path().filename());
        // Directory iteration has no specified order; sorting makes the lists comparable.
        // Uppercase sorts before lowercase, so "Readme.txt" precedes "out.txt".
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string _root;
    FileUtils* _files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsAreMadeFullAndEndWithTheRoot)
{
    // Relative entries get the root in front, absolute ones stay as they are, both end in a slash,
    // and the root is appended as the last resort.
    _files->setSearchPaths({"a", "b/", "/abs/dir"});
    EXPECT_EQ(_files->getSearchPaths(),
              (std::vector<std::string>{_root + "a/", _root + "b/", "/abs/dir/", _root}));

    // A root that is already listed is not appended a second time.
    _files->setSearchPaths({"a", _root});
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{_root + "a/", _root}));

    // addSearchPath neither removes duplicates nor keeps the root last: "b" lands behind the root
    // twice, while the true argument puts "first" in front.
    _files->addSearchPath("b");
    _files->addSearchPath("b");
    _files->addSearchPath("first", true);
    EXPECT_EQ(_files->getSearchPaths(),
              (std::vector<std::string>{_root + "first/", _root + "a/", _root, _root + "b/", _root + "b/"}));
}

TEST_F(FileUtilsTest, ChangingTheRootRebuildsTheSearchPaths)
{
    _files->setSearchPaths({"shared"});
    // At this point "a" stands behind the old root. The order changes to shared, a, root only
    // because the new root triggers a rebuild from the paths as given.
    _files->addSearchPath("a");
    _files->setDefaultResourceRootPath("/other");
    EXPECT_EQ(_files->getDefaultResourceRootPath(), "/other/");
    // Rebuilt as setSearchPaths would from the paths as given, so the root goes last again.
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{"/other/shared/", "/other/a/", "/other/"}));
}

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWinsAndChangesPurgeTheCache)
{
    _files->setSearchPaths({"a", "b"});
    EXPECT_EQ(_files->fullPathForFilename("shared.txt"), _root + "a/shared.txt");
    EXPECT_EQ(_files->fullPathForFilename("only_b.txt"), _root + "b/only_b.txt");

    // The lookup above resolved "shared.txt" to folder a. Unless the new order discards that
    // cached answer, the next lookup would still return it.
    _files->setSearchPaths({"b", "a"});
    EXPECT_EQ(_files->fullPathForFilename("shared.txt"), _root + "b/shared.txt");

    _files->addSearchPath("a", true);
    EXPECT_EQ(_files->fullPathForFilename("shared.txt"), _root + "a/shared.txt");

    // With b as the root and an empty list, the root is the only place searched, so the answer has
    // to change from a/shared.txt to b/shared.txt.
    _files->setDefaultResourceRootPath(_root + "b");
    _files->setSearchPaths({});
    EXPECT_EQ(_files->fullPathForFilename("shared.txt"), _root + "b/shared.txt");
}

TEST_F(FileUtilsTest, WindowsNamesAreFoundByBackslashAndCaseFallbacks)
{
    _files->setSearchPaths({"a", "b"});
    // The three spellings separate the fallbacks: the first needs only the backslash turned round,
    // the second only the case ignored, the third both.
    EXPECT_EQ(_files->fullPathForFilename("Sub\\Mixed.TXT"), _root + "b/Sub/Mixed.TXT");
    EXPECT_EQ(_files->fullPathForFilename("SUB/mixed.txt"), _root + "b/Sub/Mixed.TXT");
    EXPECT_EQ(_files->fullPathForFilename("sub\\MIXED.txt"), _root + "b/Sub/Mixed.TXT");
    EXPECT_TRUE(_files->isDirectoryExist("sub"));
    // An exact match in a later search path beats a case-insensitive one in an earlier path.
    EXPECT_EQ(_files->fullPathForFilename("readme.txt"), _root + "b/readme.txt");
    // No folder holds this exact spelling, so the case-insensitive pass decides and the earlier
    // search path, a, wins.
    EXPECT_EQ(_files->fullPathForFilename("README.TXT"), _root + "a/Readme.txt");
    EXPECT_EQ(_files->getStringFromFile("sub/mixed.txt"), "mixed");
    // A full path whose names differ from the disk only in case.
    EXPECT_EQ(_files->fullPathForFilename(_root + "B/sub/MIXED.txt"), _root + "b/Sub/Mixed.TXT");
    // Matching the folders without regard to case is not enough; the last name has to match
    // something too.
    EXPECT_FALSE(_files->isFileExist(_root + "B/sub/other.txt"));
}

TEST_F(FileUtilsTest, LeadingSlashIsRelativeToTheSearchPathsUnlessTheFileExists)
{
    _files->setSearchPaths({"a", "b"});
    // Found as a/r1920x1080 when the path is not present at the file system root. The next check
    // adds a case difference and a trailing slash to the same lookup.
    EXPECT_TRUE(_files->isDirectoryExist("/r1920x1080"));
    EXPECT_TRUE(_files->isDirectoryExist("/R1920X1080/"));
    EXPECT_FALSE(_files->isDirectoryExist("/r1024x768"));
    // The two queries keep files and folders apart: a file is no directory here, and below a
    // directory is no file, although both names resolve.
    EXPECT_FALSE(_files->isDirectoryExist("/only_b.txt"));
    EXPECT_TRUE(_files->isFileExist("/only_b.txt"));
    EXPECT_FALSE(_files->isFileExist("/r1920x1080"));

    EXPECT_TRUE(_files->isDirectoryExist(_root + "b/Sub"));
    EXPECT_EQ(_files->fullPathForFilename(_root + "b/only_b.txt"), _root + "b/only_b.txt");
    // Only the leading slash matters here, even though lookups may treat such a path as relative
    // to the search paths.
    EXPECT_TRUE(_files->isAbsolutePath("/x"));
    EXPECT_FALSE(_files->isAbsolutePath("x/y"));
}

TEST_F(FileUtilsTest, MissingFilesGiveEmptyResultsAndALogLine)
{
    LogCapture log;
    EXPECT_EQ(_files->fullPathForFilename("missing.txt"), "");
    EXPECT_TRUE(_files->getDataFromFile("missing.bin").isNull());
    EXPECT_EQ(_files->getStringFromFile("missing.str"), "");
    EXPECT_TRUE(_files->getValueMapFromFile("missing.plist").empty());
    // One line per name exactly: reporting the same miss at the lookup and again at the read would
    // make the count 2.
    for (const char* name : {"missing.txt", "missing.bin", "missing.str", "missing.plist"})
        EXPECT_EQ(log.count(name), 1u) << name;

    log.clear();
    EXPECT_FALSE(_files->isFileExist("missing.txt"));
    EXPECT_FALSE(_files->isFileExist(""));
    EXPECT_TRUE(log.lines().empty()) << "asking whether a file exists is not an error";
}

TEST_F(FileUtilsTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles)
{
    const std::string path = _root + "a/out.txt";
    ASSERT_TRUE(_files->writeStringToFile("first version", path));
    ASSERT_TRUE(_files->writeStringToFile("second", path));
    EXPECT_EQ(_files->getStringFromFile(path), "second");

    // 307200 bytes of binary content. Since 7 is odd, i * 7 runs through all 256 byte values, zero
    // included, before repeating, so handling that stops at a zero byte or alters line endings
    // would show in the comparison.
    std::string bytes(300 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(_files->writeDataToFile(data, path));
    const Data read = _files->getDataFromFile(path);
    ASSERT_EQ(read.getSize(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.getBytes()), read.getSize()), bytes);

    // The new content goes to a new file renamed into place: a second name for the old
    // file still sees the old content, which an in-place rewrite would have overwritten.
    fs::create_hard_link(path, _root + "a/old-link");
    ASSERT_TRUE(_files->writeStringToFile("third", path));
    EXPECT_EQ(_files->getStringFromFile(path), "third");
    EXPECT_EQ(fs::file_size(_root + "a/old-link"), bytes.size());
    // The link must go before the folder listing at the end, which expects only the files the test
    // means to leave.
    fs::remove(_root + "a/old-link");

    // An empty Data is a valid content: it must leave a file of 0 bytes, neither refusing the
    // write nor keeping "third".
    ASSERT_TRUE(_files->writeDataToFile(Data(), path));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);

    // Any extra name here would be a temporary file left behind by one of the writes above.
    EXPECT_EQ(filesIn("a"), (std::vector<std::string>{"Readme.txt", "out.txt", "r1920x1080", "shared.txt"}));
}

TEST_F(FileUtilsTest, FailedWritesReportFalseAndLeaveTheTargetAlone)
{
    LogCapture log;
    // A write does not create missing parent folders; the check after it makes sure not even the
    // first of them appears.
    EXPECT_FALSE(_files->writeStringToFile("x", _root + "no/such/folder/out.txt"));
    EXPECT_FALSE(fs::exists(_root + "no"));
    // The target is an existing folder, so a file cannot take its place. The folder has to
    // survive, and the listing below shows that no temporary file stays beside it.
    EXPECT_FALSE(_files->writeStringToFile("x", _root + "a/r1920x1080"));
    EXPECT_TRUE(fs::is_directory(_root + "a/r1920x1080"));
    EXPECT_FALSE(_files->writeStringToFile("x", ""));
    // One line for each of the three failures, the empty path included.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(filesIn("a"), (std::vector<std::string>{"Readme.txt", "r1920x1080", "shared.txt"}));
}

TEST_F(FileUtilsTest, ValueMapFilesRoundTripThroughTheSearchPaths)
{
    _files->setSearchPaths({"a"});
    // The float 0.5f is expected back as the double 0.5, a value both types hold exactly. The
    // ampersand in the name checks that text is escaped on writing and restored on reading.
    const ValueMap settings{{"music", Value(0.5f)}, {"sound", Value(1)}, {"name", Value("x & y")}};
    ASSERT_TRUE(_files->writeValueMapToFile(settings, _root + "a/settings.plist"));
    const ValueMap read = _files->getValueMapFromFile("settings.plist");
    EXPECT_EQ(Value(read),
              Value(ValueMap{{"music", Value(0.5)}, {"sound", Value(1)}, {"name", Value("x & y")}}));

    write("a/list.plist", "<plist><array><integer>4</integer></array></plist>");
    EXPECT_EQ(Value(_files->getValueVectorFromFile("list.plist")), Value(ValueVector{Value(4)}));

    // The dict and plist are never closed, so the entry read so far must be dropped and the result
    // stay empty.
    write("a/broken.plist", "<plist><dict><key>a</key>");
    LogCapture log;
    EXPECT_TRUE(_files->getValueMapFromFile("broken.plist").empty());
    EXPECT_EQ(log.count("broken.plist"), 1u);

    // A map too deep to be read back is not written at all.
    ValueMap deep{{"leaf", Value(1)}};
    // The starting map is one level, so a hundred wraps make 101 nested maps. Moving the inner map
    // avoids copying the whole chain at every step.
    for (int level = 0; level < 100; ++level)
        deep = ValueMap{{"child", Value(std::move(deep))}};
    EXPECT_FALSE(_files->writeValueMapToFile(deep, _root + "a/deep.plist"));
    EXPECT_FALSE(fs::exists(_root + "a/deep.plist"));
    EXPECT_EQ(log.count("deep.plist"), 1u);
}

TEST_F(FileUtilsTest, NewAndRemovedFilesAreSeenDespiteTheCache)
{
    _files->setSearchPaths({"a", "b"});
    // This lookup puts b/only_b.txt in the cache. The write that follows creates the same name in
    // the earlier folder a, so the cached answer must no longer be used.
    EXPECT_EQ(_files->fullPathForFilename("only_b.txt"), _root + "b/only_b.txt");
    ASSERT_TRUE(_files->writeStringToFile("a now", _root + "a/only_b.txt"));
    EXPECT_EQ(_files->getStringFromFile("only_b.txt"), "a now");

    // The lookup has to fall back to folder b once the copy in a is gone, and find nothing once
    // both are removed.
    ASSERT_TRUE(_files->removeFile(_root + "a/only_b.txt"));
    EXPECT_EQ(_files->getStringFromFile("only_b.txt"), "b only");
    ASSERT_TRUE(_files->removeFile(_root + "b/only_b.txt"));
    EXPECT_FALSE(_files->isFileExist("only_b.txt"));

    LogCapture log;
    // The file was already removed above, so a second removal is a failure, reported with one
    // line.
    EXPECT_FALSE(_files->removeFile(_root + "b/only_b.txt"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FileUtilsTest, CreatesNestedDirectories)
{
    EXPECT_TRUE(_files->createDirectory(_root + "x/y/z"));
    EXPECT_TRUE(fs::is_directory(_root + "x/y/z"));
    // A folder that already exists counts as success, with or without the trailing slash.
    EXPECT_TRUE(_files->createDirectory(_root + "x/y/z/"));

    LogCapture log;
    // shared.txt is a regular file, so no folder can be created beneath it.
    EXPECT_FALSE(_files->createDirectory(_root + "a/shared.txt/sub"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FileUtilsTest, WritablePathIsTheUserDataFolderUnlessOverridden)
{
    const char* oldDataHome = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; after that the pointer
    // serves only to tell an unset variable from an empty one.
    const std::string savedDataHome = oldDataHome ? oldDataHome : "";
    ::setenv("XDG_DATA_HOME", (_root + "userdata").c_str(), 1);
    // The variable is needed only during this call and is restored right after it, so later tests
    // see the original environment.
    const std::string writable = _files->getWritablePath();
    if (oldDataHome)
        ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(writable.rfind(_root + "userdata/", 0), 0u) << writable;
    EXPECT_EQ(writable.back(), '/');
    // The test never creates this folder, so getWritablePath must have done so before returning.
    EXPECT_TRUE(fs::is_directory(writable));
    EXPECT_TRUE(_files->writeStringToFile("saved", writable + "state"));

    _files->setWritablePath(_root + "b");
    EXPECT_EQ(_files->getWritablePath(), _root + "b/");
}

} // namespace
} // namespace fw
