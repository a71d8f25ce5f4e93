// BMFontConfiguration: a tolerant reader of the text .fnt format.
#include "framework/render/bmfont_configuration.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace fw {

namespace {

// Values beyond this are taken as damage, not as a font.
constexpr long MAX_COORD = 1 << 16;
// Guards memory against a hostile file with millions of lines.
constexpr std::size_t MAX_CHARS = 1 << 16;
// That is 262144 pairs. Once the table is full, parse() counts further kerning lines as malformed,
// even those that repeat a stored pair.
constexpr std::size_t MAX_KERNINGS = 1 << 18;

// Loaded fonts by full path. Never destroyed: fonts alive at exit are held, not lost.
std::unordered_map<std::string, BMFontConfiguration*>& cache()
{
    static auto* configurations = new std::unordered_map<std::string, BMFontConfiguration*>();
    return *configurations;
}

// The key=value fields of one line; values may be quoted.
struct Fields
{
    std::string tag;
    std::vector<std::pair<std::string, std::string>> values;

    // Searches in line order, so the first of two equal keys wins. The pointer lives only as long
    // as this Fields.
    const std::string* find(const char* key) const
    {
        for (const auto& entry : values) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    // False when the field is missing, not an integer, or outside [low, high].
    bool integer(const char* key, long low, long high, long* out) const
    {
        const std::string* text = find(key);
        // An empty value has to be refused here, because strtol would turn it into 0 with the end
        // pointer on the terminator, which looks like success.
        if (!text || text->empty()) return false;
        // strtol never clears errno, so an old error would otherwise look like an overflow. The
        // end-pointer test below refuses trailing text: "12" passes, "12px" does not. On failure
        // *out is untouched, so callers keep their defaults.
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || value < low || value > high) return false;
        *out = value;
        return true;
    }
};

// Takes the first word as the tag and the rest as fields: page id=0 file="a b.png" gives the tag
// page, id with 0 and file with a b.png. A key without '=' is kept with an empty value.
Fields splitLine(const std::string& line)
{
    Fields fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
    };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        fields.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"')
                    value += line[i++];
                // Steps over the closing quote. Without one, the value has already run to the end
                // of the line. Backslashes have no special meaning inside quotes.
                if (i < n) ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value += line[i++];
            }
        }
        // A value with no key, as in "=5", is dropped. Its characters are consumed all the same,
        // so every pass moves i forward and the loop ends.
        if (!key.empty()) fields.values.emplace_back(std::move(key), std::move(value));
    }
    return fields;
}

// Keeps the slash, so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/". A
// path with no slash gives an empty string.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The cache keeps the reference that came from new, and the caller gets a borrowed pointer.
// Whoever needs the font beyond purgeCachedData() must retain it. Failures are not cached, so the
// next call tries the file again.
BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("BMFont: font file %s not found", fntFile.c_str());
        return nullptr;
    }
    auto found = cache().find(fullPath);
    if (found != cache().end()) return found->second;

    const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    auto* configuration = new BMFontConfiguration();
    if (!configuration->parse(text.data(), text.size(), fntFile)) {
        configuration->release();
        return nullptr;
    }
    // Page names are taken as relative to the .fnt file: "a.png" named in "fonts/x.fnt" becomes
    // "fonts/a.png". This happens once, before the entry is cached, so a cache hit never prefixes
    // them again.
    const std::string directory = directoryOf(fullPath);
    for (auto& page : configuration->_pages)
        page.second = directory + page.second;
    cache().emplace(fullPath, configuration);
    return configuration;
}

// Bypasses the cache: each call parses anew and returns an autoreleased object, which the caller
// must retain to keep.
BMFontConfiguration* BMFontConfiguration::createWithText(const char* text, std::size_t size,
                                                         const std::string& source)
{
    auto* configuration = new BMFontConfiguration();
    if (!configuration->parse(text, size, source)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

// Gives up only the cache's own references, so configurations retained elsewhere live on. The next
// create() for such a file reads it again and yields a separate object.
void BMFontConfiguration::purgeCachedData()
{
    for (auto& entry : cache())
        entry.second->release();
    cache().clear();
}

// Reads line by line and lets the tag choose the branch. Unknown tags are ignored without being
// counted, malformed known lines are counted and skipped, and only the totals at the end decide
// success.
bool BMFontConfiguration::parse(const char* text, std::size_t size, const std::string& source)
{
    if (!text || size == 0) {
        log("BMFont: %s is empty", source.c_str());
        return false;
    }
    bool haveCommon = false;
    std::size_t badLines = 0;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        const Fields fields = splitLine(std::string(text + start, end - start));
        // Advanced before the branches, because they leave with continue and would otherwise read
        // the same line forever. After a last line without a newline, start is size + 1, which
        // also ends the loop.
        start = end + 1;

        if (fields.tag == "common") {
            long lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
            if (!fields.integer("lineHeight", 1, MAX_COORD, &lineHeight)) {
                ++badLines;
                continue;
            }
            // These three are optional: the results are ignored, and a missing or out-of-range
            // field leaves its 0. Only lineHeight is required.
            fields.integer("base", -MAX_COORD, MAX_COORD, &base);
            fields.integer("scaleW", 0, MAX_COORD, &scaleW);
            fields.integer("scaleH", 0, MAX_COORD, &scaleH);
            _commonHeight = static_cast<int>(lineHeight);
            _base = static_cast<int>(base);
            _scaleW = static_cast<int>(scaleW);
            _scaleH = static_cast<int>(scaleH);
            haveCommon = true;
        } else if (fields.tag == "page") {
            long id = 0;
            const std::string* file = fields.find("file");
            if (!fields.integer("id", 0, 255, &id) || !file || file->empty()) {
                ++badLines;
                continue;
            }
            // A repeated page id replaces the earlier file name.
            _pages[static_cast<int>(id)] = *file;
        } else if (fields.tag == "char") {
            long id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0,
                 page = 0;
            const bool ok = fields.integer("id", 0, 0x10FFFF, &id) && fields.integer("x", 0, MAX_COORD, &x) &&
                            fields.integer("y", 0, MAX_COORD, &y) &&
                            fields.integer("width", 0, MAX_COORD, &width) &&
                            fields.integer("height", 0, MAX_COORD, &height) &&
                            fields.integer("xoffset", -MAX_COORD, MAX_COORD, &xOffset) &&
                            fields.integer("yoffset", -MAX_COORD, MAX_COORD, &yOffset) &&
                            fields.integer("xadvance", -MAX_COORD, MAX_COORD, &xAdvance);
            if (!ok || _chars.size() >= MAX_CHARS) {
                ++badLines;
                continue;
            }
            // Optional as well: a character without a valid page field belongs to page 0.
            fields.integer("page", 0, 255, &page);
            BMFontDef def;
            def.charID = static_cast<uint32_t>(id);
            def.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                            static_cast<float>(height));
            def.xOffset = static_cast<int>(xOffset);
            def.yOffset = static_cast<int>(yOffset);
            def.xAdvance = static_cast<int>(xAdvance);
            def.page = static_cast<int>(page);
            _chars[def.charID] = def;
        } else if (fields.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!fields.integer("first", 0, 0x10FFFF, &first) ||
                !fields.integer("second", 0, 0x10FFFF, &second) ||
                !fields.integer("amount", -MAX_COORD, MAX_COORD, &amount) ||
                _kerning.size() >= MAX_KERNINGS) {
                ++badLines;
                continue;
            }
            // The first character fills the upper 32 bits and the second the lower, so the order
            // of a pair matters. For 65 and 86 the key is 65 * 2^32 + 86 = 279172874326. Ids end
            // at 0x10FFFF, so the halves cannot overlap.
            _kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] =
                static_cast<int>(amount);
        }
    }
    if (badLines > 0) log("BMFont: %s: %zu malformed lines skipped", source.c_str(), badLines);
    if (!haveCommon || _chars.empty() || _pages.empty()) {
        log("BMFont: %s has no usable %s", source.c_str(),
            !haveCommon ? "common line" : (_chars.empty() ? "characters" : "page"));
        return false;
    }
    return true;
}

// The pointer leads into _chars and is valid as long as the configuration lives, since characters
// are added only while parsing.
const BMFontDef* BMFontConfiguration::getCharacter(uint32_t charID) const
{
    auto found = _chars.find(charID);
    return found == _chars.end() ? nullptr : &found->second;
}

// Must build the key exactly as parse() does, or every lookup would miss.
int BMFontConfiguration::getKerningAmount(uint32_t first, uint32_t second) const
{
    auto found = _kerning.find((static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second));
    return found == _kerning.end() ? 0 : found->second;
}

} // namespace fw
