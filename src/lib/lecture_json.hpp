#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// The JSON reader's own words for a value that does not fit: the value found is named by its
// type and, for scalars, shown between backquotes ("integer `-1`", "floating point `1.5`",
// "string `abc`", "boolean `true`", "null", "sequence", "map").
std::string decrire_valeur_json(const Json& valeur);

// The same name of the value's type, without the value ("integer", "string", "sequence"...).
std::string decrire_type_json(const Json& valeur);

// "invalid type: <found>, expected <wanted>" and "invalid value: <found>, expected <wanted>".
std::string type_invalide(const Json& trouve, std::string_view attendu);
std::string valeur_invalide(const Json& trouve, std::string_view attendu);

// Readers of one JSON value into one kind. Each returns the reason of a mismatch, or nothing
// when `sortie` was filled.
std::optional<std::string> lire_json(const Json& valeur, std::string& sortie);
std::optional<std::string> lire_json(const Json& valeur, bool& sortie);
std::optional<std::string> lire_json(const Json& valeur, std::uint16_t& sortie);
std::optional<std::string> lire_json(const Json& valeur, std::uint32_t& sortie);
std::optional<std::string> lire_json(const Json& valeur, std::uint64_t& sortie);
std::optional<std::string> lire_json(const Json& valeur, std::vector<std::string>& sortie);

// Optional kinds: null gives nothing, any other value is read as the inner kind.
template <typename T>
std::optional<std::string> lire_json(const Json& valeur, std::optional<T>& sortie) {
  if (valeur.is_null()) {
    sortie.reset();
    return std::nullopt;
  }
  T lu{};
  if (auto raison = lire_json(valeur, lu)) return raison;
  sortie = std::move(lu);
  return std::nullopt;
}

}  // namespace vestrio
