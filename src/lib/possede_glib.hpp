#pragma once

// Owned GLib handles: objects (g_object_unref), errors (g_error_free), C strings (g_free) and
// variants (g_variant_unref), and the owner of a handle that only the main loop's thread may free.

#include "lib/possede.hpp"

#include <glib-object.h>

namespace vestrio {

template <typename T>
using ObjetG = Possede<T, g_object_unref>;
using ErreurG = Possede<GError, g_error_free>;
using TexteG = Possede<char, g_free>;
using VariantG = Possede<GVariant, g_variant_unref>;

// Hands `Liberer` to the thread running the default main context, whichever thread drops the
// handle: at once when that is the calling thread (or when no thread runs the loop), otherwise
// queued to the loop. GTK and WebKit handles shared with worker threads are freed this way.
template <auto Liberer>
struct LiberateurFilPrincipal {
  template <typename T>
  void operator()(T* poignee) const {
    if (!poignee) return;
    g_main_context_invoke(
        nullptr,
        +[](gpointer donnees) -> gboolean {
          Liberer(static_cast<T*>(donnees));
          return G_SOURCE_REMOVE;
        },
        poignee);
  }
};

template <typename T, auto Liberer>
using PossedeFilPrincipal = std::unique_ptr<T, LiberateurFilPrincipal<Liberer>>;
template <typename T>
using ObjetFilPrincipal = PossedeFilPrincipal<T, g_object_unref>;

}  // namespace vestrio
