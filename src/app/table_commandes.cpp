#include "app/table_commandes.hpp"

#include "lib/aiguiller_commande.hpp"
#include "lib/arguments.hpp"
#include "lib/commande_dossier.hpp"
#include "lib/commandes_fichiers.hpp"
#include "lib/journal_erreur.hpp"
#include "lib/maintenant.hpp"
#include "mail/commandes_mail.hpp"
#include "sauvegarde/sauvegardes_locales.hpp"
#include "sauvegarde/sessions_sauvegarde.hpp"

#include <array>
#include <vector>

namespace vestrio {
namespace {

using namespace lecteurs;

constexpr Voie S = Voie::synchrone;
constexpr Voie A = Voie::asynchrone;
constexpr Lieu ICI = Lieu::sur_place;
constexpr Lieu BLOQUANT = Lieu::bloquant;

// One row per command. A body not in this version yet is `indisponible`; plugging in the real one
// means putting its function in place of `indisponible` in its row (same arguments, same order).
std::vector<Commande> construire_table() {
  return {
      {"skills", S, ICI, lier(indisponible, Texte{"marque"})},
      {"lancer", S, ICI,
       lier(indisponible, EtatPartage{}, Application{}, Texte{"marque"}, Texte{"message"}, TexteOptionnel{"session"})},
      {"marques", S, ICI, lier(indisponible)},
      {"dossier", S, ICI, lier(dossier, TexteOptionnel{"marque"})},
      {"arreter", S, ICI, lier(indisponible, EtatPartage{}, Texte{"run"})},
      {"mail_lire", A, BLOQUANT, lier(mail_lire, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"})},
      {"skill_lire", S, ICI, lier(indisponible, Texte{"marque"}, Texte{"nom"})},
      {"livraisons", S, ICI, lier(indisponible, Texte{"marque"})},
      {"mail_liste", A, BLOQUANT,
       lier(mail_liste, Texte{"entreprise"}, Texte{"dossier"}, U32{"page"}, TexteOptionnel{"recherche"})},
      {"mail_piece", A, BLOQUANT,
       lier(mail_piece, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, U64{"index"})},
      {"maintenant", S, ICI, lier(maintenant)},
      {"claude_code", S, ICI, lier(indisponible, EtatPartage{}, Texte{"code"})},
      {"mail_compte", S, ICI, lier(mail_compte, Texte{"entreprise"})},
      {"skill_ecrire", S, ICI, lier(indisponible, Texte{"marque"}, Texte{"nom"}, Texte{"contenu"})},
      {"lire_fichier", S, BLOQUANT, lier(lire_fichier, Texte{"chemin"})},
      {"mail_comptes", S, ICI, lier(mail_comptes, Texte{"entreprise"})},
      {"mail_marquer", A, BLOQUANT,
       lier(mail_marquer, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, Booleen{"lu"})},
      {"mail_envoyer", A, BLOQUANT, lier(mail_envoyer, Texte{"entreprise"}, ArgumentEnregistrement<Envoi>{"envoi"})},
      {"mail_tri_lot", A, BLOQUANT,
       lier(indisponible, Texte{"entreprise"}, Texte{"dossier"}, U32Optionnel{"depuisUid"},
            TexteOptionnel{"depuisDate"}, U32{"max"})},
      {"claude_statut", A, ICI, lier(indisponible)},
      {"ecrire_upload", S, ICI, lier(indisponible, CorpsOctets{}, Entete{"marque"}, Entete{"nom"})},
      {"mail_brancher", A, BLOQUANT,
       lier(mail_brancher, Texte{"entreprise"}, ArgumentEnregistrement<Reglage>{"reglage"})},
      {"mail_dossiers", A, BLOQUANT, lier(mail_dossiers, Texte{"entreprise"})},
      {"skill_importer", S, ICI, lier(indisponible, Texte{"marque"}, Texte{"chemin"})},
      {"ajouter_images", S, ICI, lier(indisponible, Texte{"marque"}, ListeTextes{"chemins"})},
      {"ecrire_fichier", S, ICI, lier(ecrire_fichier, Texte{"chemin"}, Texte{"base64"})},
      {"mail_corbeille", A, BLOQUANT,
       lier(mail_corbeille, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, Texte{"corbeille"})},
      {"journal_erreur", S, ICI, lier(journal_erreur, Texte{"texte"})},
      {"preparer_marque", S, ICI, lier(indisponible, Texte{"marque"}, Texte{"nom"}, Texte{"description"})},
      {"images_recentes", S, ICI, lier(indisponible, Texte{"marque"}, U64{"depuis"})},
      {"verifier_outils", A, ICI, lier(indisponible)},
      {"mail_debrancher", S, ICI, lier(mail_debrancher, Texte{"entreprise"})},
      {"claude_connexion", S, ICI, lier(indisponible, EtatPartage{}, Application{})},
      {"claude_installer", A, ICI, lier(indisponible)},
      {"installer_outils", A, ICI, lier(indisponible)},
      {"sauvegarde_texte", A, ICI, lier(sauvegarde_texte, Texte{"id"}, Texte{"nom"}, Texte{"contenu"})},
      {"sauvegarde_ouvrir", A, ICI, lier(sauvegarde_ouvrir, Texte{"slug"}, Texte{"nom"}, TexteOptionnel{"chemin"})},
      {"sauvegarde_fermer", A, ICI, lier(sauvegarde_fermer, Texte{"id"})},
      {"sauvegarde_ranger", S, ICI, lier(sauvegarde_ranger, Texte{"slug"}, Texte{"prefixe"}, U64{"garder"})},
      {"claude_deconnexion", A, ICI, lier(indisponible)},
      {"sauvegarde_dossier", S, ICI, lier(sauvegarde_dossier, Texte{"slug"})},
      {"sauvegarde_ajouter", A, ICI,
       lier(sauvegarde_ajouter, CorpsOctets{}, Entete{"id"}, Entete{"nom"}, EnteteOptionnel{"compresser"})},
      {"sauvegarde_annuler", A, ICI, lier(sauvegarde_annuler, Texte{"id"})},
      {"sauvegardes_locales", S, ICI, lier(sauvegardes_locales, Texte{"slug"})},
  };
}

// Names of lengths 6, 7 and 9 to 19 are handled; every other length is unknown at once.
constexpr std::size_t LONGUEUR_MAXIMALE = 19;

bool longueur_traitee(std::size_t longueur) {
  return longueur == 6 || longueur == 7 || (longueur >= 9 && longueur <= LONGUEUR_MAXIMALE);
}

struct Index {
  std::vector<Commande> commandes = construire_table();
  std::array<std::vector<const Commande*>, LONGUEUR_MAXIMALE + 1> par_longueur;

  Index() {
    for (const auto& commande : commandes) par_longueur[commande.nom.size()].push_back(&commande);
  }
};

const Index& index() {
  static const Index instance;
  return instance;
}

}  // namespace

std::span<const Commande> table_commandes() { return index().commandes; }

const Commande* trouver_commande(std::string_view nom) {
  if (!longueur_traitee(nom.size())) return nullptr;
  for (const Commande* commande : index().par_longueur[nom.size()]) {
    if (commande->nom == nom) return commande;
  }
  return nullptr;
}

bool aiguiller_commande(RequeteCommande requete, Etat& etat) {
  const Commande* commande = trouver_commande(requete.nom);
  if (!commande) return false;
  executer_commande(*commande, std::move(requete), etat);
  return true;
}

}  // namespace vestrio
