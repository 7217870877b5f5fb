#pragma once

namespace vestrio {

// Starts the desktop shell with its modules, the shared state, the command handler and the
// configuration, then gives the main thread to the event loop until the window closes.
void run();

}  // namespace vestrio
