#pragma once

// Owned GLib handles: objects (g_object_unref), errors (g_error_free) and C strings (g_free).

#include "lib/possede.hpp"

#include <glib-object.h>

namespace vestrio {

template <typename T>
using ObjetG = Possede<T, g_object_unref>;
using ErreurG = Possede<GError, g_error_free>;
using TexteG = Possede<char, g_free>;

}  // namespace vestrio
