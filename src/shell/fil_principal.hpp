#pragma once

#include <functional>

namespace vestrio {

// Runs the function on the GTK main thread, from any thread. GTK and WebKit are touched only there.
void sur_fil_principal(std::function<void()> fonction);

}  // namespace vestrio
