// Flag mask to text and back.
#include "engine/core/data/flag_mask.h"

#include <deque>
#include <strings.h>

#include "engine/core/data/string_utils.h"

void vykcom_FlagMaskToText(std::uint64_t mask, std::string& text, const char* const names[64])
{
    text.clear();
    for (int bit = 0; bit < 64; ++bit) {
        // The 1 is widened to 64 bits before the shift, since shifting a plain int by 32 or more
        // is undefined.
        if ((mask & (std::uint64_t{1} << bit)) == 0 || names[bit] == nullptr) continue;
        text += names[bit];
        text += ',';
    }
}

std::uint64_t vykcom_FlagMaskFromText(const std::string& text, const char* const names[64])
{
    std::deque<std::string> words;
    vykutils_SplitString(text, ",", words, true);
    // Bits are or-ed in, so a repeated word changes nothing, and a name that stands at two places
    // in the table sets both bits.
    std::uint64_t mask = 0;
    for (const std::string& word : words)
        for (int bit = 0; bit < 64; ++bit)
            if (names[bit] != nullptr && strcasecmp(word.c_str(), names[bit]) == 0)
                mask |= std::uint64_t{1} << bit;
    return mask;
}
