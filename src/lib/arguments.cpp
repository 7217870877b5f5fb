#include "lib/arguments.hpp"

#include <algorithm>
#include <cctype>

namespace vestrio {
namespace {

std::optional<std::string> entete_visible(const RequeteCommande& requete, std::string_view nom) {
  for (const auto& [cle, valeur] : requete.entetes) {
    const bool meme_nom = std::equal(cle.begin(), cle.end(), nom.begin(), nom.end(), [](char a, char b) {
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

std::optional<std::string> valeur_argument(const RequeteCommande& requete, std::string_view cle, bool requis,
                                           const Json*& valeur) {
  valeur = nullptr;
  const Json* corps = std::get_if<Json>(&requete.corps);
  if (!corps) {
    return erreur_argument(cle, requete.nom,
                           "command " + requete.nom + " expected a value for key " + std::string(cle) +
                               " but the IPC call used a bytes payload");
  }
  if (corps->is_object()) {
    if (const auto trouve = corps->find(std::string(cle)); trouve != corps->end()) {
      valeur = &*trouve;
      return std::nullopt;
    }
  }
  if (!requis) return std::nullopt;
  return erreur_argument(cle, requete.nom, "command " + requete.nom + " missing required key " + std::string(cle));
}

namespace lecteurs {

std::optional<std::string> CorpsOctets::lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const {
  auto* octets = std::get_if<Octets>(&requete.corps);
  if (!octets) return "Fichier vide";
  sortie = std::move(*octets);
  return std::nullopt;
}

std::optional<std::string> Entete::lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const {
  auto valeur = entete_visible(requete, nom);
  if (!valeur) return std::string(nom) + " manquant";
  sortie = std::move(valeur);
  return std::nullopt;
}

std::optional<std::string> EnteteOptionnel::lire(RequeteCommande& requete, Etat&,
                                                 std::optional<Type>& sortie) const {
  sortie = entete_visible(requete, nom);
  return std::nullopt;
}

}  // namespace lecteurs
}  // namespace vestrio
