// Texts the proc tests compare with, written out as stored data has them: the value of a
// parameter written without "=", and what %RES% reads before a resource set is chosen.
#pragma once

#include <string>

namespace vyktest {

inline const std::string bare = "\x01";
inline const std::string noResourceSet = "???";

} // namespace vyktest
