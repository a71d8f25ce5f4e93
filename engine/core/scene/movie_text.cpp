// Parsing of the movie text.
#include "engine/core/scene/movie_text.h"

#include <deque>

#include "engine/core/data/string_utils.h"

// Text "hero,walk,,run;;fox" gives two items: hero with walk and run, and fox with an empty
// animation list.
std::vector<vyk_MovieItem> vykcom_ParseMovieText(const std::string& text)
{
    std::vector<vyk_MovieItem> items;
    std::deque<std::string> itemTexts;
    vykutils_SplitString(text, ";", itemTexts, true);
    for (const std::string& itemText : itemTexts) {
        std::deque<std::string> pieces;
        vykutils_SplitString(itemText, ",", pieces, true);
        // An item of nothing but commas splits into no pieces; without this check, front() and
        // begin() + 1 would touch an empty deque.
        if (pieces.empty()) continue;
        vyk_MovieItem item;
        item.armature = pieces.front();
        item.animations.assign(pieces.begin() + 1, pieces.end());
        items.push_back(std::move(item));
    }
    return items;
}
