// The engine's random numbers: one 15-bit generator (0..32767, seeded once) behind every
// random pick of the engine, the uniform helpers built on it, and the TermoRandomizer,
// which makes repeated picks drift from the cold part of a list to its hot part.
#pragma once

#include <deque>
#include <string>

#include "framework/base/value.h"

// Largest number the generator returns.
constexpr int vyk_RandomMax = 32767;

// Seeds the generator. Without a call, the generator seeds itself from the clock at its
// first use; tests call it to make their draws repeatable.
void vykutils_RandomSeed(unsigned int seed);
// The next number of the generator, 0..vyk_RandomMax.
int vykutils_Rand();

// A number in 0..1 (both included), divided in single precision.
float vykutils_Random01();
// A number in 0..1 (both included), divided in double precision and rounded to float.
float vykutils_Random01Double();
// An integer in min..max, both ends included (each end with half the weight of an inner
// value).
int vykcom_RandomInt(int min, int max);
// One text of the list, uniformly; an empty text for an empty list.
std::string vykcom_RandomListItem(const std::deque<std::string>& list);
// True with probability p.
bool vykutils_RandomChance(double p);
// A number between a and b.
double vykutils_RandomRange(double a, double b);

// A list whose picks move from items 0..cold, to cold+1..hot, to hot+1..end as the list is
// used; the use count lives in the named counter of the same name and is forgotten once
// that counter's time (memory seconds) runs out.
struct vykcom_TermoRandomizerRecord
{
    std::string name;
    int memory = 0;
    int cold = 0;
    int hot = 0;
    fw::ValueVector list;
    int last = -1;
};

// Picks one item of the record's list (avoiding the last pick when it can), remembers it
// and counts the use. A null Value for an empty list.
fw::Value vykcom_TermoRandomizer(vykcom_TermoRandomizerRecord& record);
