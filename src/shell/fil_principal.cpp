/*
 * Hands a heap copy of the callable to GLib's default context, which deletes it after its single
 * run.
 */
#include "shell/fil_principal.hpp"

#include <glib.h>

namespace vestrio {

void sur_fil_principal(std::function<void()> fonction) {
  auto* tache = new std::function<void()>(std::move(fonction));
  // A caller that already owns that context runs the function before this returns.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      +[](gpointer donnees) -> gboolean {
        (*static_cast<std::function<void()>*>(donnees))();
        return G_SOURCE_REMOVE;
      },
      tache, +[](gpointer donnees) { delete static_cast<std::function<void()>*>(donnees); });
}

}  // namespace vestrio
