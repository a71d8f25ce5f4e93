// Doo items, episodes, the episode text parser and the way word tables.
#include "engine/gameplay/ways/doo_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/core/data/number_readers.h"
#include "framework/base/ref.h"

namespace {

struct MoveTypeRow
{
    char name[8];
    int32_t id;
};

const MoveTypeRow moveTypes[] = {{"Walk", vykMoveType_Walk}, {"Jump", vykMoveType_Jump}};

// Compares the first four characters of text with a four-character word, with case.
bool startsWithWord(const std::string& text, const char* word)
{
    return text.size() >= 4 && std::strncmp(text.c_str(), word, 4) == 0;
}

} // namespace

// ---- Items -------------------------------------------------------------------------------------

vykcom_DooItm::vykcom_DooItm(const std::string& idText, const std::string& nameText, const std::string&)
    : _id(idText.empty() ? -1 : vykcom_IntOr(idText, 0, "Doo item id"))
{
    setName(nameText.c_str());
}

vykcom_DooItm::vykcom_DooItm(int32_t id, const char* name, fw::Ref* payload) : _id(id), _payload(payload)
{
    setName(name);
    if (_payload) _payload->retain();
}

vykcom_DooItm::vykcom_DooItm(const vykcom_DooItm& other) : _id(other._id), _payload(other._payload)
{
    setName(other._name);
    if (_payload) _payload->retain();
}

vykcom_DooItm& vykcom_DooItm::operator=(const vykcom_DooItm& other)
{
    if (this == &other) return *this;
    // Retain first: the new payload may be held only by the old one.
    if (other._payload) other._payload->retain();
    if (_payload) _payload->release();
    _payload = other._payload;
    _id = other._id;
    setName(other._name);
    return *this;
}

vykcom_DooItm::~vykcom_DooItm()
{
    Clear();
}

void vykcom_DooItm::Clear()
{
    if (_payload) _payload->release();
    _payload = nullptr;
    _id = -1;
    _name[0] = '\0';
}

void vykcom_DooItm::setName(const char* name)
{
    std::snprintf(_name, NameSize, "%s", name ? name : "");
}

// ---- Episodes ----------------------------------------------------------------------------------

vykcom_DooEpisode::vykcom_DooEpisode(const vykcom_DooEpisode& other)
    : _lists(other._lists ? std::make_unique<Lists>(*other._lists) : nullptr)
{
}

vykcom_DooEpisode& vykcom_DooEpisode::operator=(const vykcom_DooEpisode& other)
{
    if (this != &other) _lists = other._lists ? std::make_unique<Lists>(*other._lists) : nullptr;
    return *this;
}

std::deque<vykcom_DooItm>* vykcom_DooEpisode::GetList(int i)
{
    if (i < 0 || i >= ListCount) return nullptr;
    if (!_lists) _lists = std::make_unique<Lists>();
    return &(*_lists)[static_cast<std::size_t>(i)];
}

const std::deque<vykcom_DooItm>* vykcom_DooEpisode::GetList(int i) const
{
    if (i < 0 || i >= ListCount) return nullptr;
    if (_lists) return &(*_lists)[static_cast<std::size_t>(i)];
    static const std::deque<vykcom_DooItm> empty;
    return &empty;
}

void vykcom_DooEpisode::Clear()
{
    _lists.reset();
}

bool vykcom_DooEpisode::IsEmpty() const
{
    if (!_lists) return true;
    for (const auto& list : *_lists)
        if (!list.empty()) return false;
    return true;
}

namespace {

// Calls visit with each piece of text between delimiters, empty pieces too; a delimiter at the
// very end opens no further piece (as vykutils_SplitString cuts a text).
template <typename Visit> void forEachPiece(std::string_view text, char delimiter, Visit&& visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t found = text.find(delimiter, start);
        if (found == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, found - start));
        start = found + 1;
    }
}

} // namespace

void vykcom_ParseEpisodeText(vykcom_DooEpisode& episode, const std::string& text)
{
    // Groups are cut at '&', their items at ';' and an item's fields at ','; only the id and
    // the name are read. The pieces are views of text: nothing is copied but the item fields.
    int group = 0;
    forEachPiece(text, '&', [&](std::string_view groupText) {
        if (group >= vykcom_DooEpisode::ListCount) return;
        std::deque<vykcom_DooItm>* list = nullptr;
        forEachPiece(groupText, ';', [&](std::string_view item) {
            if (item.empty()) return;
            std::string_view fields[2];
            int field = 0;
            forEachPiece(item, ',', [&](std::string_view piece) {
                if (field < 2) fields[field] = piece;
                ++field;
            });
            if (list == nullptr) list = episode.GetList(group);
            list->push_back(vykcom_DooItm(std::string(fields[0]), std::string(fields[1]), std::string()));
        });
        ++group;
    });
}

// ---- Word tables -------------------------------------------------------------------------------

const char* vykcom_MoveTypeName(int32_t id)
{
    for (const MoveTypeRow& row : moveTypes)
        if (row.id == id) return row.name;
    return moveTypes[0].name;
}

int32_t vykcom_MoveTypeId(const std::string& text)
{
    for (const MoveTypeRow& row : moveTypes)
        if (startsWithWord(text, row.name)) return row.id;
    return vykMoveType_Walk;
}

bool vykcom_IsLockWord(const std::string& text)
{
    return startsWithWord(text, "Lock");
}

const char* vykcom_LockWord(bool locked)
{
    return locked ? "Lock" : "Free";
}
