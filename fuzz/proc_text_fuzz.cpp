// Drives the proc-call text reader, the proc-reference reader and the macro expansion with
// arbitrary text. The first byte picks options (a prefix for the reference, fixed-macro
// texts), the rest is the proc-call text. Besides staying inside their input, the readers
// must keep the promises checked here.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gameplay/procs/proc_text.h"

namespace {

void check(bool promise)
{
    if (!promise) std::abort();
}

bool hasUpperCase(const std::string& text)
{
    for (char c : text)
        if (std::isupper(static_cast<unsigned char>(c))) return true;
    return false;
}

const char* const kPrefixes[] = {"post", "afteranim", "pass", "fail", "", "#"};

void fuzzParse(const std::string& text, fw::ValueMap& params, std::string& name)
{
    const bool parsed = vykcom_ParseProcCall(text.c_str(), &name, &params);
    if (!parsed) {
        check(params.empty());
        return;
    }
    check(std::strlen(text.c_str()) <= vykcom_MaxProcCallLength);
    check(!name.empty() && !hasUpperCase(name));
    check(name == ":" || name.find(':') == std::string::npos);
    for (const auto& entry : params) {
        const std::string& key = entry.first;
        const std::string value = entry.second.asString();
        check(!hasUpperCase(key));
        check(key.find('}') == std::string::npos && value.find('}') == std::string::npos);
        check(key.find('=') == std::string::npos);
        check(key.empty() || std::strchr("{ \t\r\n", key[0]) == nullptr);
    }

    // The name alone comes out the same without a map.
    std::string nameOnly;
    check(vykcom_ParseProcCall(text.c_str(), &nameOnly, nullptr) && nameOnly == name);
}

void fuzzReference(const fw::ValueMap& params, uint8_t option)
{
    const std::string prefix = kPrefixes[option % 6];
    fw::ValueMap refParams;
    std::string procName, placeName;
    const bool usable = vykcom_ReadProcRef(prefix, &params, refParams, procName, placeName);
    check(refParams.size() <= 10);
    if (usable) check(!procName.empty() && !refParams.empty());
}

void fuzzMacros(const std::string& text, const fw::ValueMap& params, uint8_t option)
{
    // A few short macros, so that expansions that feed one another stay small.
    fw::ValueMap macros;
    for (const auto& entry : params) {
        if (macros.size() == 4) break;
        macros[entry.first.substr(0, 16)] = fw::Value(entry.second.asString().substr(0, 32));
    }
    const std::string resText = (option & 16) ? "%RES%" : "r1280x720";
    vykcom_SetResMacroSource([resText] { return resText; });
    vykcom_SetGGMacroSource((option & 32) ? std::function<std::string()>()
                                          : [] { return std::string("%GG%x"); });

    std::string expanded = text.substr(0, 4096);
    vykcom_ExpandMacros(expanded, (option & 64) ? &macros : nullptr);
    if (text.find('%') == std::string::npos) check(expanded == text.substr(0, 4096));

    fw::ValueMap copied{{"stale", fw::Value(1)}};
    vykcom_CopyValueMapExpanded(params, copied, &macros);
    check(copied.size() == params.size());
    for (const auto& entry : copied)
        check(entry.second.getType() == fw::Value::Type::STRING);
    vykcom_CopyValueMapExpanded(copied, copied, nullptr);
    check(copied.size() == params.size());

    vykcom_SetResMacroSource(nullptr);
    vykcom_SetGGMacroSource(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const uint8_t option = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    fw::ValueMap params;
    std::string name;
    fuzzParse(text, params, name);
    fuzzReference(params, option);
    fuzzMacros(text, params, option);
    return 0;
}
