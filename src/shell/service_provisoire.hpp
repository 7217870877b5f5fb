#pragma once

// A stand-in for the self-update module until it is in place: every updater call fails plainly.

#include "shell/application.hpp"

#include <memory>

namespace vestrio {

ModuleShell module_updater_provisoire(std::shared_ptr<Configuration> configuration);

}  // namespace vestrio
