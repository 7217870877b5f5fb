#pragma once

#include "lib/possede_glib.hpp"  // the owners of what GMime hands over
#include "lib/utf8.hpp"

#include <gmime/gmime.h>

namespace vestrio {

// GMime's one-time set-up, safe to call from any thread as often as wanted.
void initialiser_gmime();

}  // namespace vestrio
