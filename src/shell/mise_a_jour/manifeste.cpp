/*
 * Turns an update manifest into an offer, an empty "nothing newer" result or a French error.
 * lire_manifeste checks both versions and the date, stops with the empty result unless the
 * manifest's version is strictly newer, and only then looks for this platform's package. Parsing
 * and ordering of versions come from version_semantique. No state is kept between calls.
 */
#include "shell/mise_a_jour/manifeste.hpp"

#include "shell/mise_a_jour/version_semantique.hpp"

#include <regex>

namespace vestrio {
namespace {

// The regex fixes the shape, so stoi sees exactly two digits each time and cannot throw. Groups 9
// and 10 are the offset's hours and minutes, unmatched for "Z"; second 60 passes, for leap
// seconds. "2024-13-01T00:00:00Z" has the right shape but fails on month 13.
bool date_rfc3339(const std::string& texte) {
  static const std::regex kForme(
      R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$)");
  std::smatch parties;
  if (!std::regex_match(texte, parties, kForme)) return false;
  const auto nombre = [&](int i) { return std::stoi(parties[i].str()); };
  const bool decalage_valide = !parties[9].matched || (nombre(9) < 24 && nombre(10) < 60);
  return nombre(2) >= 1 && nombre(2) <= 12 && nombre(3) >= 1 && nombre(3) <= 31 && nombre(4) < 24 && nombre(5) < 60 &&
         nombre(6) <= 60 && decalage_valide;
}

// An absent key and a value that is not a string give the same empty result, so a caller that must
// tell them apart has to query the object itself.
std::optional<std::string> texte_optionnel(const Json& objet, const char* cle) {
  const auto trouve = objet.find(cle);
  if (trouve == objet.end() || !trouve->is_string()) return std::nullopt;
  return trouve->get<std::string>();
}

}  // namespace

std::string_view plateforme_courante() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-inconnue";
#endif
}

Resultat<std::optional<MiseAJourDisponible>> lire_manifeste(const Json& manifeste, std::string_view version_courante,
                                                            std::string_view plateforme) {
  using R = Resultat<std::optional<MiseAJourDisponible>>;
  if (!manifeste.is_object()) return R::echec("Le manifeste de mise à jour n'est pas un objet JSON.");
  const auto version_texte = texte_optionnel(manifeste, "version");
  const auto version = version_texte ? lire_version(*version_texte) : std::nullopt;
  if (!version) return R::echec("Le manifeste de mise à jour n'a pas de version lisible.");
  const auto courante = lire_version(version_courante);
  if (!courante) return R::echec("La version en cours est illisible.");

  const auto date = texte_optionnel(manifeste, "pub_date");
  // A null date counts as none, while a number or malformed text fails the manifest even when its
  // version is not newer. contains() goes first because operator[] on a const Json requires the
  // key to exist.
  if (manifeste.contains("pub_date") && !manifeste["pub_date"].is_null() && (!date || !date_rfc3339(*date))) {
    return R::echec("La date du manifeste de mise à jour est invalide.");
  }
  if (comparer_versions(*version, *courante) <= 0) return R::ok(std::nullopt);

  const auto plateformes = manifeste.find("platforms");
  if (plateformes == manifeste.end() || !plateformes->is_object() || !plateformes->contains(plateforme)) {
    return R::echec("Le manifeste de mise à jour ne propose rien pour " + std::string(plateforme) + ".");
  }
  const auto& entree = (*plateformes)[std::string(plateforme)];
  const auto url = entree.is_object() ? texte_optionnel(entree, "url") : std::nullopt;
  const auto signature = entree.is_object() ? texte_optionnel(entree, "signature") : std::nullopt;
  if (!url || url->empty()) return R::echec("Le manifeste de mise à jour n'indique pas l'adresse du paquet.");
  if (!signature || signature->empty()) {
    return R::echec("Le manifeste de mise à jour n'indique pas la signature du paquet.");
  }
  return R::ok(
      MiseAJourDisponible{*version_texte, texte_optionnel(manifeste, "notes"), date, *url, *signature, manifeste});
}

}  // namespace vestrio
