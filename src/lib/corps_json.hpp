#pragma once

#include "lib/reponse_commande.hpp"

#include <optional>
#include <string_view>

namespace vestrio {

// Parses the JSON body of a command request. A member name that appears twice in one object keeps
// its last value, and the object also gets the member `kCleDoublons` listing the repeated names in
// the order they were met, so that a record reader can refuse a repeated field. Nothing when the
// text is not one JSON value.
std::optional<Json> analyser_corps_json(std::string_view texte);

// Name of the member that lists an object's repeated member names (a name no page ever sends).
inline constexpr std::string_view kCleDoublons{"\0doublons", 9};

}  // namespace vestrio
