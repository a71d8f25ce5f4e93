// vyk_Demeanor: reading demeanor text and choosing a record by speed or direction.
#include "engine/gameplay/weapons/demeanor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <strings.h>

#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "framework/base/value.h"

namespace {

// Turns demeanor text into a list of records and chooses one of them for a velocity. Parse cuts
// the text into tokens and addRecord makes a record of each one that is not a directive; the
// position in the list is what gives a record its role. Choose answers at once by direction, while
// by speed it gathers votes over several calls and lets decide name the winner when the countdown
// has run out. Between decisions it returns the current record, which Choose does not store
// itself: the caller hands the result back through SetCurrent. SetThresholds has to come before
// choices by speed, since thresholds of 0 send every speed above 1 to record 4.
constexpr float smallValue = 0.00001f;
constexpr float standingSpeed = 1.0f;

} // namespace

vyk_DemeanorRecord* vyk_Demeanor::GetRecord(int i) const
{
    return i >= 0 && i < static_cast<int>(_records.size()) ? _records[static_cast<std::size_t>(i)].get()
                                                           : nullptr;
}

// Appending leaves record pointers valid: the list owns records through unique_ptr, so its growth
// moves the pointers and not the records.
bool vyk_Demeanor::Parse(const std::string& text, bool append)
{
    if (!append) {
        // The current record points into the list that goes.
        _current = nullptr;
        _records.clear();
    }
    std::string lines = text;
    // Line ends become separators before the split, so a "//" comment reaches to the next ";" or
    // line end, whichever comes first.
    std::replace(lines.begin(), lines.end(), '\n', ';');
    std::replace(lines.begin(), lines.end(), '\r', ';');
    std::deque<std::string> tokens;
    vykutils_SplitString(lines, ";", tokens, true);
    const std::size_t before = _records.size();
    for (std::string token : tokens) {
        const std::size_t comment = token.find("//");
        // The rest is kept as written: an animation name keeps its blanks.
        if (comment != std::string::npos) token.erase(comment);
        if (token.empty()) continue;
        const std::size_t at = token.find('@');
        if (at != std::string::npos) {
            // Seven characters are compared in any case, so "@ModeDir" matches too; a token with
            // any other directive is skipped and makes no record.
            if (strncasecmp(token.c_str() + at + 1, "modedir", 7) == 0) _mode = ByDirection;
            continue;
        }
        addRecord(token);
    }
    _hasDemeanor = !_records.empty();
    return _records.size() > before;
}

void vyk_Demeanor::addRecord(const std::string& line)
{
    std::deque<std::string> fields;
    // Dropped empty fields shift the later ones left: "run,,2" puts 2 into flag, not newLockLevel.
    // A line of commas alone makes no record.
    vykutils_SplitString(line, ",", fields, true);
    if (fields.empty()) return;
    auto record = std::make_unique<vyk_DemeanorRecord>();
    record->index = static_cast<int32_t>(_records.size());
    record->animation = fields[0];
    auto field = [&fields](std::size_t i) { return i < fields.size() ? fw::Value(fields[i]) : fw::Value(); };
    if (fields.size() > 1) vykcom_ReadByte(field(1), record->flag, "demeanor flag");
    if (fields.size() > 2) vykcom_ReadByte(field(2), record->newLockLevel, "demeanor new lock level");
    if (fields.size() > 3) vykcom_ReadByte(field(3), record->lockLevel, "demeanor lock level");
    if (fields.size() > 4) vykcom_ReadInt(field(4), record->voteStep, "demeanor vote step");
    // The limits protect the sum in decide, which adds FirstCountdown (5): the largest hold gives
    // exactly INT_MAX, and -5 gives 0, a decision at every call.
    if (fields.size() > 5)
        vykcom_ReadInt(field(5), record->hold, "demeanor hold", vykcom_IntLimits{-5, INT_MAX - 5});
    if (fields.size() > 6) {
        // Zero and negative time scales play at the normal speed.
        const float scale = vykcom_FloatOr(field(6), 1.0f, "demeanor time scale");
        record->timeScale = scale >= smallValue ? scale : 1.0f;
    }
    if (fields.size() > 8) record->keep = field(8).asBool();
    _records.push_back(std::move(record));
}

// Size 100 gives the limits 100, 200 and 400. A gravity of -980 gives -245, so a body falling
// slower than that still reads as rising.
void vyk_Demeanor::SetThresholds(float size, float gravityY)
{
    _thresholds[0] = size;
    _thresholds[1] = 2.0f * size;
    _thresholds[2] = 4.0f * size;
    _thresholds[3] = gravityY / 4.0f;
}

// The first limit not exceeded wins: with limits 100, 200 and 400, a speed of 150 gives record 2
// and 500 gives record 4. A list too short for the number gives null.
vyk_DemeanorRecord* vyk_Demeanor::pickBySpeed(const fw::Vec2& velocity, bool touching) const
{
    if (!touching) return GetRecord(velocity.y > _thresholds[3] ? Rising : Falling);
    const float speed = _horizontalOnly ? std::fabs(velocity.x) : velocity.length();
    if (speed <= standingSpeed) return GetRecord(Standing);
    for (int i = 0; i < 3; ++i)
        if (speed <= _thresholds[i]) return GetRecord(i + 1);
    return GetRecord(4);
}

vyk_DemeanorRecord* vyk_Demeanor::Choose(const fw::Vec2& velocity, bool touching)
{
    if (_records.empty()) return nullptr;
    if (_mode == ByDirection) {
        if (std::fabs(velocity.x) < smallValue && std::fabs(velocity.y) < smallValue)
            return GetRecord(Standing);
        // No current direction (-1): a velocity without a clear direction reads as right.
        const int direction = vykcom_DirectionTo(fw::Vec2::ZERO, velocity, vykcom_CompassFour, -1);
        // Record 0 is standing, so direction 0 is record 1. This mode uses no votes, hold or hook.
        return direction >= 0 ? GetRecord(direction + 1) : nullptr;
    }
    vyk_DemeanorRecord* picked = pickBySpeed(velocity, touching);
    if (picked) {
        // The counter counts down to a vote; a counter below 1 votes and starts again (so
        // a vote step of 0 or less votes at every pick, and the counter never wraps).
        if (picked->pickCounter < 1) {
            // A vote step of 2 votes at picks 1, 4 and 7 of the record: the counter goes 2, 1, 0
            // between votes. It carries over from one decision to the next.
            picked->pickCounter = picked->voteStep;
            ++picked->votes;
        } else {
            --picked->pickCounter;
        }
    }
    // The pick has voted by now, so a record the hook puts in its place gains no vote here and
    // counts only as the tie breaker in decide.
    if (_choiceHook) _choiceHook(velocity, &picked);
    if (_countdown < 1) return decide(picked);
    --_countdown;
    return _current;
}

vyk_DemeanorRecord* vyk_Demeanor::decide(vyk_DemeanorRecord* picked)
{
    vyk_DemeanorRecord* winner = nullptr;
    for (const auto& record : _records) {
        vyk_DemeanorRecord* r = record.get();
        if (winner == nullptr || r->votes > winner->votes) {
            winner = r;
        } else if (r->votes == winner->votes) {
            // Equal votes go to the higher lock level, and at equal levels to the latest pick;
            // otherwise the earlier record stays. This also settles a round without votes.
            if (r->lockLevel > winner->lockLevel || (r->lockLevel == winner->lockLevel && r == picked))
                winner = r;
        }
    }
    // A hold of 10 makes the next 15 calls return the current record; the 16th decides again.
    _countdown = winner ? winner->hold + FirstCountdown : FirstCountdown;
    for (const auto& record : _records)
        record->votes = 0;
    return winner;
}
