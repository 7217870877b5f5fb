#pragma once

#include <nlohmann/json.hpp>

#include <string>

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

}  // namespace vestrio
