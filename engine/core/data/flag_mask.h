// Converters between a 64-bit flag mask and its text form: the names of the set bits,
// each followed by ",". A name table has 64 entries, one per bit from bit 0; a null entry
// is a bit without a name.
#pragma once

#include <cstdint>
#include <string>

// Clears text, then appends the name of every set bit, bit 0 first, each followed by ",".
// Set bits without a name are skipped.
void vykcom_FlagMaskToText(std::uint64_t mask, std::string& text, const char* const names[64]);

// The mask of the names found in the ","-separated text, compared without regard to case;
// unknown words are ignored.
std::uint64_t vykcom_FlagMaskFromText(const std::string& text, const char* const names[64]);
