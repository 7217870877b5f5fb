#include "shell/arguments_module.hpp"

namespace vestrio {

std::string erreur_argument(const AppelModule& appel, const char* cle, const std::string& raison) {
  return std::string("invalid args `") + cle + "` for command `" + appel.commande + "`: " + raison;
}

Resultat<std::string> texte_argument(const AppelModule& appel, const char* cle) {
  using R = Resultat<std::string>;
  if (!appel.arguments.is_object() || !appel.arguments.contains(cle)) {
    return R::echec(erreur_argument(appel, cle, "command " + appel.commande + " missing required key " + cle));
  }
  const Json& valeur = appel.arguments[cle];
  if (!valeur.is_string()) {
    return R::echec(
        erreur_argument(appel, cle, std::string("invalid type: ") + valeur.type_name() + ", expected a string"));
  }
  return R::ok(valeur.get<std::string>());
}

std::optional<std::string> texte_optionnel(const AppelModule& appel, const char* cle) {
  if (!appel.arguments.is_object() || !appel.arguments.contains(cle) || !appel.arguments[cle].is_string())
    return std::nullopt;
  return appel.arguments[cle].get<std::string>();
}

bool booleen_optionnel(const AppelModule& appel, const char* cle) {
  return appel.arguments.is_object() && appel.arguments.contains(cle) && appel.arguments[cle].is_boolean() &&
         appel.arguments[cle].get<bool>();
}

}  // namespace vestrio
