// String helpers shared by the engine's text readers: splitting on a delimiter, trimming,
// replacing, and taking paths and file names apart. No state; nothing here allocates
// more than the strings it returns.
#pragma once

#include <deque>
#include <string>

// Splits text on every occurrence of the delimiter string and appends the parts to out,
// in order. Empty parts between delimiters are kept unless skipEmpty is set; an empty
// remainder after the last delimiter is never appended. An empty delimiter appends the
// whole text (when it is not empty) as one part.
void vykutils_SplitString(const std::string& text, const std::string& delimiter, std::deque<std::string>& out,
                          bool skipEmpty);

// The words of a ","-separated word list: blanks trimmed from both ends of each word, empty
// words dropped.
std::deque<std::string> vykutils_SplitWordList(const std::string& text);

// A list of up to four texts, skipping the null ones.
std::deque<std::string> vykutils_MakeStringList(const char* first, const char* second = nullptr,
                                                const char* third = nullptr, const char* fourth = nullptr);

// Tokenizer of the demeanor files: splits on the delimiter, trims blanks from both ends of
// every piece, and appends the pieces that are not empty after trimming.
void vykcom_ParseDooParams(const std::string& text, const std::string& delimiter,
                           std::deque<std::string>& out, bool skipEmpty);

// Removes every leading and trailing occurrence of the character; a string made only of
// it becomes empty.
void vykcom_TrimChar(std::string& text, char character);

// Replaces every occurrence of from by to, searching on after each inserted to, so a to
// that contains from does not loop. An empty from changes nothing.
void vykcom_ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// Splits a path at its last "/" or "\": folder before it, name after it. Without a slash
// the whole text is the name, the folder is empty and the result is false.
bool vykcom_SplitPathName(const std::string& path, std::string& folder, std::string& name);

// Splits a file name at its last ".": base before it, extension after it (lower-cased).
// Without a dot the whole text is the base, the extension is empty and the result is false.
bool vykcom_SplitFileExtension(const std::string& fileName, std::string& base, std::string& extension);

// Turns every "\" into "/" and ends a non-empty path with "/".
void vykcom_NormalizeSlashes(std::string& path);
