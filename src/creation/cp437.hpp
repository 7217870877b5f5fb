#pragma once

#include <string>
#include <string_view>

namespace vestrio {

// Bytes in code page 437 (the old default of zip entry names) as UTF-8 text.
std::string depuis_cp437(std::string_view octets);

}  // namespace vestrio
