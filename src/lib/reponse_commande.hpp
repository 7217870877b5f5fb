#pragma once

#include "lib/resultat.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace vestrio {

// Answers keep their members in the order the records give them.
using Json = nlohmann::ordered_json;

// What every own command produces: one JSON value on success (null when it has nothing to
// give), one French text on failure.
using ReponseCommande = Resultat<Json>;

// Compact JSON (no spaces, members in their order); invalid UTF-8 in a text becomes U+FFFD.
inline std::string json_compact(const Json& valeur) {
  return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The body handed back to the page: the value as compact JSON on success, the error text as a
// JSON string on failure.
inline std::string corps_reponse(const ReponseCommande& reponse) {
  return reponse ? json_compact(*reponse) : json_compact(Json(reponse.erreur));
}

}  // namespace vestrio
