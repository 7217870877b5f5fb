/*
 * Takes the arguments of a command out of its request: JSON values by key, the raw body, or
 * headers. Each reader returns either the value or the full text of the refusal. The two text
 * builders nest: the reason for a missing key is wrapped in the general invalid-argument message.
 */
#include "lib/arguments.hpp"

#include <algorithm>
#include <cctype>

namespace vestrio {
namespace {

// Names are compared without regard to case. A header of the right name with an unreadable value
// is passed over and the search goes on, so a later one of the same name can still be used.
std::optional<std::string> entete_visible(const RequeteCommande& requete, std::string_view nom) {
  for (const auto& [cle, valeur] : requete.entetes) {
    const bool meme_nom = std::equal(cle.begin(), cle.end(), nom.begin(), nom.end(), [](char a, char b) {
      // tolower is undefined for negative values, hence the casts to unsigned char.
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    if (!meme_nom) continue;
    const bool visible = std::all_of(valeur.begin(), valeur.end(), [](char c) {
      const auto octet = static_cast<unsigned char>(c);
      return octet == '\t' || (octet >= 32 && octet <= 126);
    });
    if (visible) return valeur;
  }
  return std::nullopt;
}

}  // namespace

std::string erreur_argument(std::string_view cle, std::string_view commande, std::string_view raison) {
  std::string texte = "invalid args `";
  texte.append(cle).append("` for command `").append(commande).append("`: ").append(raison);
  return texte;
}

std::string cle_manquante(std::string_view commande, std::string_view cle) {
  std::string texte = "command ";
  texte.append(commande).append(" missing required key ").append(cle);
  return texte;
}

Resultat<const Json*> valeur_argument(const RequeteCommande& requete, std::string_view cle, bool requis) {
  using R = Resultat<const Json*>;
  const Json* corps = std::get_if<Json>(&requete.corps);
  if (!corps) {
    return R::echec(erreur_argument(cle, requete.nom,
                                    "command " + requete.nom + " expected a value for key " + std::string(cle) +
                                        " but the IPC call used a bytes payload"));
  }
  if (corps->is_object()) {
    // A key holding JSON null is found, and gives a pointer to that null rather than a null
    // pointer. The pointer aims into the request's body, so it is valid only while that body stays
    // unchanged.
    if (const auto trouve = corps->find(std::string(cle)); trouve != corps->end()) return R::ok(&*trouve);
  }
  // A JSON body that is not an object, such as a list, ends up here as if the key were missing.
  if (!requis) return R::ok(nullptr);
  return R::echec(erreur_argument(cle, requete.nom, cle_manquante(requete.nom, cle)));
}

namespace lecteurs {

Resultat<Octets> CorpsOctets::lire(RequeteCommande& requete, Etat&) const {
  auto* octets = std::get_if<Octets>(&requete.corps);
  if (!octets) return Resultat<Octets>::echec("Fichier vide");
  // The bytes are moved out, not copied, so the request's body can be read this way only once.
  return Resultat<Octets>::ok(std::move(*octets));
}

Resultat<std::string> Entete::lire(RequeteCommande& requete, Etat&) const {
  auto valeur = entete_visible(requete, nom);
  if (!valeur) return Resultat<std::string>::echec(std::string(nom) + " manquant");
  return Resultat<std::string>::ok(std::move(*valeur));
}

Resultat<std::optional<std::string>> EnteteOptionnel::lire(RequeteCommande& requete, Etat&) const {
  return Resultat<std::optional<std::string>>::ok(entete_visible(requete, nom));
}

}  // namespace lecteurs
}  // namespace vestrio
