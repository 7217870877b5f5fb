/*
 * Gives the Unix time in whole seconds, as a plain number and as a command's answer.
 */
#include "lib/maintenant.hpp"

#include <chrono>

namespace vestrio {

std::uint64_t secondes_unix() {
  const auto secondes =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Cast to unsigned, a negative count would become a huge one.
  return secondes < 0 ? 0 : static_cast<std::uint64_t>(secondes);
}

ReponseCommande maintenant() { return ReponseCommande::ok(secondes_unix()); }

}  // namespace vestrio
