#pragma once

#include "appconfig/configuration.hpp"
#include "shell/module_shell.hpp"

#include <memory>

namespace vestrio {

// The five modules the program registers, each with its page script.
ModuleShell module_process();
// Reads its settings from the configuration, which is built after the modules are registered.
ModuleShell module_updater(std::shared_ptr<const Configuration> configuration);
ModuleShell module_notification();
ModuleShell module_dialog();
ModuleShell module_opener();

// The shell's core modules whose queries the permission sets grant: `app` (from the
// configuration's identity), `event`, `window` and `webview` (from the real main window).
std::vector<ModuleShell> modules_noyau(const Configuration& configuration);

}  // namespace vestrio
