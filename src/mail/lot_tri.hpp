#pragma once

#include "mail/client_imap.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vestrio {

// The search of a sorting batch: after a cursor n, the UIDs from n + 1 on (held at 4294967295);
// else the messages since a date written D-Mon-YYYY (7-Jan-2025, 07-jan-2025); a date missing,
// empty or written any other way gives 1-Jan-2100, which matches nothing. The cursor wins.
struct RechercheTri {
  std::optional<std::uint32_t> premier_uid;
  DateImap depuis;
};
RechercheTri recherche_tri(std::optional<std::uint32_t> depuis_uid, const std::optional<std::string>& depuis_date);

}  // namespace vestrio
