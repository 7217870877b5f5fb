#pragma once

#include <string>
#include <string_view>

namespace vestrio {

// The per-launch invoke key: 16 bytes from the system's random generator, as 32 lower-case hex
// digits. Only the page bridge receives it; a request without it is refused.
std::string nouvelle_cle_invocation();

// Compares a presented key with the launch's key in a time that does not depend on where they differ.
bool cle_valide(std::string_view presentee, std::string_view attendue);

}  // namespace vestrio
