#pragma once

#include "appconfig/configuration.hpp"

#include <functional>

namespace vestrio {

// Starts the desktop shell with its modules, the shared state, the command handler and the
// configuration, then gives the main thread to the event loop until the window closes.
void run();

// Builds the configuration on a thread of its own with an 8 MiB stack and waits for it at once.
// When the thread cannot be created, or the building fails on it, the process ends with status 101.
Configuration configuration_sur_fil_dedie(const std::function<Configuration()>& fabrique);

// Ends start-up: the message, ": " and the detail on the standard error stream, then status 101.
[[noreturn]] void arret_fatal(const std::string& message, const std::string& detail);

}  // namespace vestrio
