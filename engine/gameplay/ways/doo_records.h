// The Doo records: the items that scripts and ways queue for a character (vykcom_DooItm) and
// the three-queue episodes that every way of a place and every pose change hold
// (vykcom_DooEpisode), with the parser of the episode text and the two word tables of ways,
// move types ("Walk", "Jump") and locks ("Free", "Lock").
//
// Episode text: groups separated by "&" fill queue 0, 1 and 2 in turn (later groups are
// ignored); a group holds items separated by ";"; an item holds the fields id, name and a
// third text separated by ",". Empty groups, items and fields keep their place; an empty item
// adds nothing. A character plays queue 0 before a way's walk, queue 1 during it and queue 2
// after it (walking.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace fw {
class Ref;
}

class vykcom_DooItm
{
public:
    static constexpr std::size_t NameSize = 60;

    vykcom_DooItm() = default;
    // An item of an episode text: the id text read as a decimal integer (-1 when empty, 0 when
    // it does not begin with a number, held to the int32 range), the name cut to 59
    // characters; the third text is read and not kept.
    vykcom_DooItm(const std::string& idText, const std::string& nameText, const std::string& thirdText);
    // An item with a payload, which the item retains.
    vykcom_DooItm(int32_t id, const char* name, fw::Ref* payload);
    vykcom_DooItm(const vykcom_DooItm& other);
    vykcom_DooItm& operator=(const vykcom_DooItm& other);
    virtual ~vykcom_DooItm();

    // Releases the payload, sets the id to -1 and empties the name.
    void Clear();

    int32_t GetId() const { return _id; }
    const char* GetName() const { return _name; }
    fw::Ref* GetPayload() const { return _payload; }

private:
    void setName(const char* name);

    int32_t _id = -1;
    char _name[NameSize] = {};
    fw::Ref* _payload = nullptr;
};

// The three lists are made when one is first asked for to change: every way of the place
// table's thousands of records holds an episode, and almost all of them stay empty.
class vykcom_DooEpisode
{
public:
    static constexpr int ListCount = 3;

    vykcom_DooEpisode() = default;
    vykcom_DooEpisode(const vykcom_DooEpisode& other);
    vykcom_DooEpisode& operator=(const vykcom_DooEpisode& other);
    vykcom_DooEpisode(vykcom_DooEpisode&&) noexcept = default;
    vykcom_DooEpisode& operator=(vykcom_DooEpisode&&) noexcept = default;
    virtual ~vykcom_DooEpisode() = default;

    // List 0, 1 or 2; null for any other index.
    std::deque<vykcom_DooItm>* GetList(int i);
    const std::deque<vykcom_DooItm>* GetList(int i) const;
    // Empties the three lists.
    void Clear();
    bool IsEmpty() const;

private:
    using Lists = std::array<std::deque<vykcom_DooItm>, ListCount>;
    std::unique_ptr<Lists> _lists;
};

// Appends the items of an episode text to the episode's lists (the caller empties it first).
void vykcom_ParseEpisodeText(vykcom_DooEpisode& episode, const std::string& text);

// Move types of a way.
enum : int32_t { vykMoveType_Walk = 0, vykMoveType_Jump = 1 };
// The name of a move type id; "Walk" for an unknown id.
const char* vykcom_MoveTypeName(int32_t id);
// The id whose name equals the text's first four characters (with case), else Walk.
int32_t vykcom_MoveTypeId(const std::string& text);
// "Lock" (first four characters, with case) is true; "Free" and anything else false.
bool vykcom_IsLockWord(const std::string& text);
const char* vykcom_LockWord(bool locked);
