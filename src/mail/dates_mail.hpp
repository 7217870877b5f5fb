#pragma once

#include <string>

namespace vestrio {

// A Date header as "2024-03-05T14:07:09+01:00" in its own zone ("Z" for a zero offset); empty
// when it does not read as a date.
std::string date_rfc3339(const std::string& brut);

}  // namespace vestrio
