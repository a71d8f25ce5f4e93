// Atlas text reader: a page is a blank-line separated block that starts with the image name and
// its "key: value" lines; each following line without a colon starts a region with its own
// "key: value" lines. Page textures are loaded on first use.
#include "framework/spine/atlas.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/texture_cache.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace fw {
namespace spine {

namespace {

// Turns atlas text into an Atlas of pages and named regions with texture coordinates, and loads
// page images later on request. Atlas::createFromFile resolves the path and hands the text to
// createFromText, which lets an AtlasReader fill a fresh Atlas line by line. The reader keeps one
// open page and one open region; a region is stored only when a later line, a blank line or the
// end of the text closes it, since its checks need all its fields. The first malformed line stops
// the read, and the partly filled atlas is dropped. This counter is shared by all atlases and is
// atomic, so they may be created and destroyed on different threads.
std::atomic<std::size_t> liveAtlases{0};

// Largest page side or coordinate accepted; larger numbers are treated as malformed.
constexpr long maxPixels = 1 << 16;

// Also strips the '\r' of CRLF text, so both line endings read alike. Text of nothing but
// whitespace comes back empty, which readLine takes as a blank line. The casts are needed because
// isspace is undefined for negative char values.
std::string trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool equalsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both strings must have ended here, otherwise a mere prefix such as "Mip" would match
    // "MipMap".
    return i == a.size() && !b[i];
}

// Splits "a, b, c" into trimmed fields.
std::vector<std::string> splitFields(const std::string& value)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        // An empty field is kept: "4,," gives "4", "" and "". The callers' count checks and
        // parseInt then reject it, so a missing number is never silently skipped.
        fields.push_back(
            trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

bool parseInt(const std::string& text, long low, long high, int& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno only on overflow and never clears it, so a stale value would fail a good
    // number. The test of *end rejects trailing text such as "12px", and the range check keeps the
    // cast to int lossless.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// "a, b, c, d" into four integers in [low, high].
bool parseIntQuad(const std::string& value, long low, long high, int (&out)[4])
{
    const std::vector<std::string> fields = splitFields(value);
    if (fields.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!parseInt(fields[i], low, high, out[i])) return false;
    }
    return true;
}

// On failure `a` may already be overwritten; the callers then give up the whole read.
bool parseIntPair(const std::string& value, long low, long high, int& a, int& b)
{
    const std::vector<std::string> fields = splitFields(value);
    return fields.size() == 2 && parseInt(fields[0], low, high, a) && parseInt(fields[1], low, high, b);
}

bool parseFilter(const std::string& name, GLuint& out)
{
    static const struct
    {
        const char* name;
        GLuint filter;
    } filters[] = {
        {"Nearest", GL_NEAREST},
        {"Linear", GL_LINEAR},
        {"MipMap", GL_LINEAR_MIPMAP_LINEAR},
        {"MipMapNearestNearest", GL_NEAREST_MIPMAP_NEAREST},
        {"MipMapLinearNearest", GL_LINEAR_MIPMAP_NEAREST},
        {"MipMapNearestLinear", GL_NEAREST_MIPMAP_LINEAR},
        {"MipMapLinearLinear", GL_LINEAR_MIPMAP_LINEAR},
    };
    // Without a match `out` keeps its value. "MipMap" is accepted as another spelling of
    // "MipMapLinearLinear".
    for (const auto& filter : filters) {
        if (equalsNoCase(name, filter.name)) {
            out = filter.filter;
            return true;
        }
    }
    return false;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // With no folder the name must stay bare: adding "/" would turn a relative name into an
    // absolute path.
    if (folder.empty()) return name;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

} // namespace

// Gives back the reference that getTexture took.
AtlasPage::~AtlasPage()
{
    safeRelease(_texture);
}

Texture2D* AtlasPage::getTexture()
{
    // A failure is remembered as well, so a drawer asking every frame neither retries the load nor
    // repeats the log line.
    if (_texture || _textureFailed) return _texture;
    _texture = TextureCache::getInstance()->addImage(path);
    if (!_texture) {
        _textureFailed = true;
        log("Atlas: cannot load page image %s", path.c_str());
        return nullptr;
    }
    // The page holds its own reference, so `_texture` stays valid even if the cache lets go of the
    // image.
    _texture->retain();
    Texture2D::TexParams params;
    params.minFilter = minFilter;
    params.magFilter = magFilter;
    params.wrapS = wrapS;
    params.wrapT = wrapT;
    _texture->setTexParameters(params);
    return _texture;
}

// Reads one atlas text into an Atlas, line by line.
class AtlasReader
{
public:
    AtlasReader(Atlas& atlas, const std::string& folder, const std::string& name)
        : _atlas(atlas), _folder(folder), _name(name)
    {
    }

    bool read(const std::string& text)
    {
        std::size_t start = 0;
        // The `<=` lets a text ending in '\n' yield one last empty line: for "a\n" (size 2) the
        // second pass starts at 2 and reads "". Then start becomes 3 and the loop ends.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            ++_lineNumber;
            if (!readLine(trim(text.substr(start, end - start)))) return false;
            start = end + 1;
        }
        // Closes what is still open when the text does not end in a blank line; after one, both
        // calls find nothing to do.
        return finishRegion() && finishPage();
    }

private:
    // Returns false so that callers can write `return fail(...)`. The line is the one being read:
    // a region lacking its size is reported at the line that closes it, not at its name.
    bool fail(const char* what)
    {
        log("Atlas %s, line %d: %s", _name.c_str(), _lineNumber, what);
        return false;
    }

    // A field this reader does not know is skipped with one log line per name and atlas.
    void unknownField(const std::string& key)
    {
        // insert().second is true only for a key not seen before. Keys are compared with case
        // here, so "Foo" and "foo" log once each.
        if (_unknownFields.insert(key).second)
            log("Atlas %s: field \"%s\" not supported, ignored", _name.c_str(), key.c_str());
    }

    bool readLine(const std::string& line)
    {
        if (line.empty()) {
            // The region must be finished first, as it still needs `_page`. Clearing `_page`
            // afterwards makes the next line without a colon a page name instead of a region name.
            // Repeated blank lines do nothing.
            if (!finishRegion() || !finishPage()) return false;
            _page = nullptr;
            return true;
        }
        // The first colon splits the line, so a value may contain more of them, but a page or
        // region name may not contain any.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (!_page) return startPage(line);
            // Stores the previous region before `_region` is overwritten. The flags are reset
            // below so that its xy and size do not count for the new one.
            if (!finishRegion()) return false;
            _region = AtlasRegion();
            _region.name = line;
            _region.page = _page;
            _inRegion = true;
            _hasXy = _hasSize = _hasOrig = false;
            return true;
        }
        if (!_page) return fail("field outside of a page");
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        return _inRegion ? readRegionField(key, value) : readPageField(key, value);
    }

    bool startPage(const std::string& name)
    {
        auto page = std::make_unique<AtlasPage>();
        page->name = name;
        page->path = joinPath(_folder, name);
        // The raw pointer stays valid when the unique_ptr moves and when the vector grows, because
        // the page itself stays where it was allocated. Regions keep the same pointer, so they
        // must not outlive the atlas.
        _page = page.get();
        _atlas._pages.push_back(std::move(page));
        _inRegion = false;
        return true;
    }

    bool readPageField(const std::string& key, const std::string& value)
    {
        if (equalsNoCase(key, "size")) {
            // The lower bound of 1 keeps 0 free to mean "no size given", which finishRegion and
            // finishPage test for.
            if (!parseIntPair(value, 1, maxPixels, _page->width, _page->height)) return fail("bad page size");
        } else if (equalsNoCase(key, "format")) {
            _page->format = value;
        } else if (equalsNoCase(key, "filter")) {
            const std::vector<std::string> fields = splitFields(value);
            // Minification comes first, then magnification.
            if (fields.size() != 2 || !parseFilter(fields[0], _page->minFilter) ||
                !parseFilter(fields[1], _page->magFilter))
                return fail("bad filter");
        } else if (equalsNoCase(key, "repeat")) {
            // Either letter anywhere in the value counts: "xy" repeats both ways, "x" only
            // horizontally. "none" contains neither letter, so it passes the check below and
            // clamps both.
            const bool x = value.find_first_of("xX") != std::string::npos;
            const bool y = value.find_first_of("yY") != std::string::npos;
            if (!x && !y && !equalsNoCase(value, "none")) return fail("bad repeat");
            _page->wrapS = x ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            _page->wrapT = y ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        } else {
            unknownField(key);
        }
        return true;
    }

    bool readRegionField(const std::string& key, const std::string& value)
    {
        if (equalsNoCase(key, "rotate")) {
            // Only quarter-turn or upright packing is accepted; a value such as 180 fails the
            // read.
            if (equalsNoCase(value, "true") || value == "90") {
                _region.rotate = true;
            } else if (equalsNoCase(value, "false") || value == "0") {
                _region.rotate = false;
            } else {
                return fail("bad rotate (true, false, 0 or 90)");
            }
        } else if (equalsNoCase(key, "xy")) {
            if (!parseIntPair(value, 0, maxPixels, _region.x, _region.y)) return fail("bad xy");
            _hasXy = true;
        } else if (equalsNoCase(key, "size")) {
            if (!parseIntPair(value, 0, maxPixels, _region.width, _region.height)) return fail("bad size");
            _hasSize = true;
        } else if (equalsNoCase(key, "orig")) {
            if (!parseIntPair(value, 0, maxPixels, _region.originalWidth, _region.originalHeight))
                return fail("bad orig");
            _hasOrig = true;
        } else if (equalsNoCase(key, "offset")) {
            int x = 0, y = 0;
            if (!parseIntPair(value, -maxPixels, maxPixels, x, y)) return fail("bad offset");
            _region.offsetX = static_cast<float>(x);
            _region.offsetY = static_cast<float>(y);
        } else if (equalsNoCase(key, "index")) {
            if (!parseInt(value, -1, maxPixels, _region.index)) return fail("bad index");
        } else if (equalsNoCase(key, "split")) {
            // Insets start at 0, so the default of -1 can only mean that the field was absent.
            // Pads below may be written as -1.
            if (!parseIntQuad(value, 0, maxPixels, _region.splits)) return fail("bad split");
        } else if (equalsNoCase(key, "pad")) {
            if (!parseIntQuad(value, -maxPixels, maxPixels, _region.pads)) return fail("bad pad");
        } else {
            unknownField(key);
        }
        return true;
    }

    // Checks and stores the open region, and does nothing when none is open, so it can be called
    // at every possible end of a region.
    bool finishRegion()
    {
        if (!_inRegion || _region.name.empty()) return true;
        if (!_hasXy || !_hasSize) return fail("region without xy or size");
        // Must come before the bounds check and the divisions below, which rely on a positive page
        // size.
        if (_page->width <= 0 || _page->height <= 0) return fail("page without size");
        // A rotated region swaps its sides on the page: size 100, 40 occupies 40 by 100 pixels.
        const int packedWidth = _region.rotate ? _region.height : _region.width;
        const int packedHeight = _region.rotate ? _region.width : _region.height;
        if (_region.x + packedWidth > _page->width || _region.y + packedHeight > _page->height)
            return fail("region outside of its page");
        // Without "orig" the image counts as untrimmed.
        if (!_hasOrig) {
            _region.originalWidth = _region.width;
            _region.originalHeight = _region.height;
        }
        const float pageWidth = static_cast<float>(_page->width);
        const float pageHeight = static_cast<float>(_page->height);
        // For that rotated region at xy 64, 32 on a 256 by 256 page: u = 0.25, v = 0.125, u2 = 104
        // / 256 = 0.40625 and v2 = 132 / 256 = 0.515625.
        _region.u = _region.x / pageWidth;
        _region.v = _region.y / pageHeight;
        _region.u2 = (_region.x + packedWidth) / pageWidth;
        _region.v2 = (_region.y + packedHeight) / pageHeight;
        _atlas._regions.push_back(_region);
        _region = AtlasRegion();
        _inRegion = false;
        return true;
    }

    // Catches a sizeless page that has no regions; one with regions already fails in finishRegion.
    bool finishPage()
    {
        if (_page && (_page->width <= 0 || _page->height <= 0)) return fail("page without size");
        return true;
    }

    Atlas& _atlas;
    std::string _folder;
    std::string _name;
    int _lineNumber = 0;
    // Points into `_atlas._pages`; null before the first page and after a blank line.
    AtlasPage* _page = nullptr;
    // The region being read, meaningful only while `_inRegion` is set.
    AtlasRegion _region;
    bool _inRegion = false;
    bool _hasXy = false, _hasSize = false, _hasOrig = false;
    std::set<std::string> _unknownFields;
};

Atlas::Atlas()
{
    ++liveAtlases;
}

Atlas::~Atlas()
{
    --liveAtlases;
}

std::size_t Atlas::getLiveCount()
{
    return liveAtlases;
}

std::shared_ptr<Atlas> Atlas::createFromText(const std::string& text, const std::string& imagesFolder,
                                             const std::string& nameForLog)
{
    auto atlas = std::make_shared<Atlas>();
    AtlasReader reader(*atlas, imagesFolder, nameForLog);
    if (!reader.read(text)) return nullptr;
    // Empty or blank text reads without error, so it has to be turned down here.
    if (atlas->_pages.empty()) {
        log("Atlas %s: no pages", nameForLog.c_str());
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& path)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("Atlas: file %s not found", path.c_str());
        return nullptr;
    }
    // Taken from the resolved path, so images are looked for beside the file actually found:
    // "/res/hero.atlas" gives "/res". Both separators are recognised, and a path without one gives
    // an empty folder.
    const std::size_t slash = fullPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash);
    return createFromText(files->getStringFromFile(fullPath), folder, path);
}

// A linear, case-sensitive search. The result points into the atlas and is valid only as long as
// the atlas lives.
const AtlasRegion* Atlas::findRegion(const std::string& name) const
{
    for (const AtlasRegion& region : _regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

} // namespace spine
} // namespace fw
