// vyk_Demeanor: a character's automatic choice of animation. Records read from demeanor text
// (a file or a place parameter) name animations; several times a second the character picks
// the record that fits its velocity, by speed (mode 0: standing, four speeds, rising,
// falling) or by compass direction (mode 1), with votes and a hold so that two animations do
// not flicker. This class keeps the records and makes the choice; the character plays it.
//
// Text format: tokens separated by ";", line feeds and carriage returns; "//" starts a comment
// inside a token; a token with "@" is a directive ("@modedir" switches to mode 1); any other
// token is a record "name,flag,newLock,lock,voteStep,hold,timeScale,-,keep" whose empty
// fields are dropped; the name is taken as written, blanks included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/geometry.h"

struct vyk_DemeanorRecord
{
    int32_t index = -1;
    std::string animation;
    uint8_t flag = 0;
    uint8_t newLockLevel = 0;
    uint8_t lockLevel = 0;
    int32_t voteStep = 0;
    int32_t hold = 0;
    float timeScale = 1.0f;
    bool keep = false;
    int32_t lockReleaseEvent = 1;
    int32_t pickCounter = 0;
    int32_t votes = 0;
};

class vyk_Demeanor
{
public:
    enum Mode : int { BySpeed = 0, ByDirection = 1 };
    // Records of mode 0.
    enum : int { Standing = 0, Rising = 5, Falling = 6 };
    static constexpr int FirstCountdown = 5;

    // May replace the picked record (mode 0), before the vote.
    using ChoiceHook = std::function<void(const fw::Vec2& velocity, vyk_DemeanorRecord** picked)>;

    // Without append the records go first (and the current record with them). True when at
    // least one record was added.
    bool Parse(const std::string& text, bool append);
    // The record to play for velocity; touching tells whether the character's body touches
    // anything (mode 0 picks rising or falling when it does not). Null for none.
    vyk_DemeanorRecord* Choose(const fw::Vec2& velocity, bool touching);
    // Thresholds from the largest pose size and the scene's gravity y.
    void SetThresholds(float size, float gravityY);

    bool HasDemeanor() const { return _hasDemeanor; }
    const std::vector<std::unique_ptr<vyk_DemeanorRecord>>& GetRecords() const { return _records; }
    vyk_DemeanorRecord* GetRecord(int i) const;
    int GetMode() const { return _mode; }
    void SetMode(int mode) { _mode = mode; }
    bool IsHorizontalOnly() const { return _horizontalOnly; }
    void SetHorizontalOnly(bool on) { _horizontalOnly = on; }
    float GetThreshold(int i) const { return _thresholds[i]; }
    int GetCountdown() const { return _countdown; }
    vyk_DemeanorRecord* GetCurrent() const { return _current; }
    void SetCurrent(vyk_DemeanorRecord* record) { _current = record; }
    void SetChoiceHook(ChoiceHook hook) { _choiceHook = std::move(hook); }

private:
    void addRecord(const std::string& line);
    vyk_DemeanorRecord* pickBySpeed(const fw::Vec2& velocity, bool touching) const;
    vyk_DemeanorRecord* decide(vyk_DemeanorRecord* picked);

    std::vector<std::unique_ptr<vyk_DemeanorRecord>> _records;
    bool _hasDemeanor = false;
    vyk_DemeanorRecord* _current = nullptr;
    int _mode = BySpeed;
    bool _horizontalOnly = true;
    float _thresholds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int _countdown = FirstCountdown;
    ChoiceHook _choiceHook;
};
