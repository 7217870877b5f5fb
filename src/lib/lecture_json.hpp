#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

// Readers of one JSON value into one kind, chosen by the kind's tag: the value read, or the
// reason of a mismatch. Callers write lire_json<T>(valeur).
Resultat<std::string> lire_json(const Json& valeur, std::type_identity<std::string>);
Resultat<bool> lire_json(const Json& valeur, std::type_identity<bool>);
Resultat<std::uint16_t> lire_json(const Json& valeur, std::type_identity<std::uint16_t>);
Resultat<std::uint32_t> lire_json(const Json& valeur, std::type_identity<std::uint32_t>);
Resultat<std::uint64_t> lire_json(const Json& valeur, std::type_identity<std::uint64_t>);
Resultat<std::vector<std::string>> lire_json(const Json& valeur, std::type_identity<std::vector<std::string>>);

template <typename T>
Resultat<T> lire_json(const Json& valeur);

// Optional kinds: null gives nothing, any other value is read as the inner kind.
template <typename T>
Resultat<std::optional<T>> lire_json(const Json& valeur, std::type_identity<std::optional<T>>) {
  using R = Resultat<std::optional<T>>;
  if (valeur.is_null()) return R::ok(std::nullopt);
  auto lu = lire_json<T>(valeur);
  if (!lu) return R::echec(std::move(lu.erreur));
  return R::ok(std::move(*lu));
}

template <typename T>
Resultat<T> lire_json(const Json& valeur) {
  return lire_json(valeur, std::type_identity<T>{});
}

}  // namespace vestrio
