// Reads skeleton JSON files written by the 3.5 to 3.8 editors into SkeletonData. Both forms are
// read: 3.5-3.7 (skins as an object, curves as arrays) and 3.8 (skins as an array, curves as
// "curve", "c2", "c3", "c4"); the form follows the file's "spine" version, and other versions are
// refused. Every attachment kind, constraint and timeline of those versions is read; what the
// runtime cannot act on (event audio) is logged once per skeleton. Bad data of any kind gives null
// and a log line naming the file.
#pragma once

#include "framework/spine/skeleton_data.h"

#include <memory>
#include <string>
#include <string_view>

namespace fw {
namespace spine {

// `scale` multiplies every length and position read (bones, attachments, translations, deforms).
// Attachments find their regions in `atlas`, which the returned data keeps alive.
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, std::shared_ptr<Atlas> atlas,
                                               float scale, const std::string& nameForLog = "skeleton");
// Reads the file through the framework's file utilities.
std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& path, std::shared_ptr<Atlas> atlas,
                                                   float scale);

} // namespace spine
} // namespace fw
