/*
 * Looks up one key in the JSON arguments of a built-in call: the required form explains what is
 * wrong, the optional forms fall back to nothing or false.
 */
#include "shell/arguments_module.hpp"

#include "lib/arguments.hpp"
#include "lib/lecture_json.hpp"

namespace vestrio {

Resultat<std::string> texte_argument(const AppelModule& appel, const char* cle) {
  using R = Resultat<std::string>;
  // The object test and contains come before operator[], because indexing a const JSON value that
  // is no object or lacks the key is not allowed.
  if (!appel.arguments.is_object() || !appel.arguments.contains(cle)) {
    return R::echec(erreur_argument(cle, appel.commande, cle_manquante(appel.commande, cle)));
  }
  auto lu = lire_json<std::string>(appel.arguments[cle]);
  if (!lu) return R::echec(erreur_argument(cle, appel.commande, lu.erreur));
  return lu;
}

std::optional<std::string> texte_optionnel(const AppelModule& appel, const char* cle) {
  if (!appel.arguments.is_object() || !appel.arguments.contains(cle) || !appel.arguments[cle].is_string())
    return std::nullopt;
  return appel.arguments[cle].get<std::string>();
}

// Only a JSON true counts: 1, "true" and a missing key all give false.
bool booleen_optionnel(const AppelModule& appel, const char* cle) {
  return appel.arguments.is_object() && appel.arguments.contains(cle) && appel.arguments[cle].is_boolean() &&
         appel.arguments[cle].get<bool>();
}

}  // namespace vestrio
