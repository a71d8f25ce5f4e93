// The resource profile proc.
#include "game/app/resource_profile_proc.h"

#include "engine/core/app/resources.h"

namespace {

// The mode-0 flag singles out the row whose height is 1920 and width 1080; the table has none.
bool modeZeroFlag(const vykcom_ResolutionRecord& row)
{
    return row.height == 1920 && row.width == 1080;
}

void fitView(ViewFitRecord& record)
{
    record.scale = record.targetWidth > 0 && record.sourceWidth > 0
                       ? static_cast<float>(record.targetWidth) / static_cast<float>(record.sourceWidth)
                       : 1.0f;
    const float scaledHeight = record.sourceHeight * record.scale;
    record.offset = 0.0f;
    record.result = 0;
    if (record.centre && scaledHeight != 0.0f && static_cast<float>(record.availableHeight) > scaledHeight)
        record.offset = (static_cast<float>(record.availableHeight) - scaledHeight) * 0.5f;
}

} // namespace

int32_t GameProcResInfoProg(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t mode, intptr_t index,
                            intptr_t out, intptr_t flag)
{
    if (!out) return vykProcResult_False;
    if (mode == 0 || mode == 1) {
        auto* rowOut = reinterpret_cast<const vykcom_ResolutionRecord**>(out);
        // Negative rows are refused as well as rows past the table.
        if (index < 0 || index >= vykcom_ResolutionCount) {
            *rowOut = nullptr;
            return vykProcResult_False;
        }
        const vykcom_ResolutionRecord& row = vykcom_ResolutionTable()[index];
        *rowOut = &row;
        if (flag) *reinterpret_cast<bool*>(flag) = mode == 1 ? index == 0 : modeZeroFlag(row);
    } else if (mode == 2) {
        fitView(*reinterpret_cast<ViewFitRecord*>(out));
    }
    return vykProcResult_False;
}
