/*
 * Runs GMime's set-up once per process; concurrent first callers wait for it.
 */
#include "mail/gmime_partage.hpp"

#include <mutex>

namespace vestrio {

void initialiser_gmime() {
  static std::once_flag fait;
  std::call_once(fait, [] { g_mime_init(); });
}

}  // namespace vestrio
