// The option services of raw input and the key sockets.
#include "engine/core/input/key_socket_services.h"

#include "engine/core/app/option_string_settings.h"
#include "engine/core/input/key_sockets.h"
#include "engine/core/input/raw_input_devices.h"
#include "framework/base/log.h"

void vykcom_LogKeySocketBindings()
{
    for (const auto& entry : vykcom_GetConkeyBindings()) {
        const vyk_ConkeyBinding& binding = entry.second;
        // A device left over when every character is taken steers the current one but keeps its
        // remembered name, so this live name can differ from characterName.
        const std::string node = binding.character ? vykcom_GetConkeyCharacterName(binding.character) : " ";
        // The mask drops the device kind: key 0x100000001 prints as 0x1, so the binding name has
        // to tell apart devices of equal number.
        fw::log("%s 0x%x %s %s GG:%s", binding.present ? "ok" : "(0) not defined",
                static_cast<unsigned>(binding.device & 0xFFFFFFFFu), binding.name.c_str(),
                binding.characterName.c_str(), node.c_str());
    }
}

void vykcom_InstallKeySocketServices()
{
    // Edits a copy of the installed services, so members not set here keep their values when it is
    // stored back.
    vykcom_OptionServices options = vykcom_GetOptionServices();
    options.hookRawInput = [](fw::GLView* view) { vykcom_SetRawInputWndProc(view); };
    options.rebuildKeySockets = [] { vykcom_ConkeyRebuild(); };
    options.enumRawInputDevices = [] { vykcom_EnumRawInputDevices(); };
    options.logInputDevices = [] { vykcom_LogInputDevices(); };
    options.logPlayersInfo = [] { vykcom_LogKeySocketBindings(); };
    vykcom_SetOptionServices(std::move(options));
}
