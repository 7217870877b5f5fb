#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace vestrio {

// Answers keep their members in the order the records give them.
using Json = nlohmann::ordered_json;

// What every own command produces: one JSON value on success, one French text on failure.
struct ReponseCommande {
  bool ok = true;
  Json valeur;
  std::string erreur;

  static ReponseCommande succes(Json valeur = nullptr) { return {true, std::move(valeur), {}}; }
  static ReponseCommande echec(std::string texte) { return {false, nullptr, std::move(texte)}; }
};

// Compact JSON (no spaces, members in their order); invalid UTF-8 in a text becomes U+FFFD.
inline std::string json_compact(const Json& valeur) {
  return valeur.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The body handed back to the page: the value as compact JSON on success, the error text as a
// JSON string on failure.
inline std::string corps_reponse(const ReponseCommande& reponse) {
  return reponse.ok ? json_compact(reponse.valeur) : json_compact(Json(reponse.erreur));
}

}  // namespace vestrio
