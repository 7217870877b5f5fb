/*
 * Holds the table of the program's own commands and routes a request to its row. Each row ties a
 * name to how and where it runs and to a function whose arguments are read from the request. The
 * table is built once, on first use, along with lists of rows grouped by name length. A lookup
 * rejects unhandled lengths, then compares the name with the few rows of its length, and the
 * dispatcher executes the row found.
 */
#include "app/table_commandes.hpp"

#include "creation/commandes_creation.hpp"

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

// Short forms for the second and third columns of the table: the command's path, then the place
// where its body runs.
constexpr Voie kS = Voie::synchrone;
constexpr Voie kA = Voie::asynchrone;
constexpr Lieu kIci = Lieu::sur_place;
constexpr Lieu kBloquant = Lieu::bloquant;

// One row per command. A body not in this version yet is `indisponible`; plugging in the real one
// means putting its function in place of `indisponible` in its row (same arguments, same order).
std::vector<Commande> construire_table() {
  // Rows go from 6-byte names to the 19-byte one, and table_commandes exposes them in exactly this
  // order. Within lier, the readers follow the function's parameters: lire_morceau gets chemin,
  // then debut, then taille. Swapping two readers of the same type would still compile and pass
  // the values crosswise.
  return {
      {"skills", kS, kIci, lier(skills, Texte{"marque"})},
      {"lancer", kS, kIci,
       lier(lancer, EtatPartage{}, Application{}, Texte{"marque"}, Texte{"message"}, TexteOptionnel{"session"})},
      {"marques", kS, kIci, lier(marques)},
      {"dossier", kS, kIci, lier(dossier, TexteOptionnel{"marque"})},
      {"arreter", kS, kIci, lier(arreter, EtatPartage{}, Texte{"run"})},
      {"mail_lire", kA, kBloquant, lier(mail_lire, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"})},
      {"skill_lire", kS, kIci, lier(skill_lire, Texte{"marque"}, Texte{"nom"})},
      {"livraisons", kS, kIci, lier(livraisons, Texte{"marque"})},
      {"mail_liste", kA, kBloquant,
       lier(mail_liste, Texte{"entreprise"}, Texte{"dossier"}, U32{"page"}, TexteOptionnel{"recherche"})},
      {"mail_piece", kA, kBloquant, lier(mail_piece, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, U64{"index"})},
      {"maintenant", kS, kIci, lier(maintenant)},
      {"claude_code", kS, kIci, lier(claude_code, EtatPartage{}, Texte{"code"})},
      {"mail_compte", kS, kIci, lier(mail_compte, Texte{"entreprise"})},
      {"skill_ecrire", kS, kIci, lier(skill_ecrire, Texte{"marque"}, Texte{"nom"}, Texte{"contenu"})},
      {"lire_fichier", kS, kBloquant, lier(lire_fichier, Texte{"chemin"})},
      {"mail_comptes", kS, kIci, lier(mail_comptes, Texte{"entreprise"})},
      {"mail_marquer", kA, kBloquant,
       lier(mail_marquer, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, Booleen{"lu"})},
      {"mail_envoyer", kA, kBloquant, lier(mail_envoyer, Texte{"entreprise"}, ArgumentEnregistrement<Envoi>{"envoi"})},
      {"mail_tri_lot", kA, kBloquant,
       lier(mail_tri_lot, Texte{"entreprise"}, Texte{"dossier"}, U32Optionnel{"depuisUid"},
            TexteOptionnel{"depuisDate"}, U32{"max"})},
      {"lire_morceau", kS, kBloquant, lier(lire_morceau, Texte{"chemin"}, U64{"debut"}, U64{"taille"})},
      {"claude_statut", kA, kBloquant, lier(claude_statut)},
      {"ecrire_upload", kS, kIci, lier(ecrire_upload, CorpsOctets{}, Entete{"marque"}, Entete{"nom"})},
      {"mail_brancher", kA, kBloquant,
       lier(mail_brancher, Texte{"entreprise"}, ArgumentEnregistrement<Reglage>{"reglage"})},
      {"mail_dossiers", kA, kBloquant, lier(mail_dossiers, Texte{"entreprise"})},
      {"skill_importer", kS, kIci, lier(skill_importer, Texte{"marque"}, Texte{"chemin"})},
      {"ajouter_images", kS, kIci, lier(ajouter_images, Texte{"marque"}, ListeTextes{"chemins"})},
      {"ecrire_fichier", kS, kIci, lier(ecrire_fichier, Texte{"chemin"}, Texte{"base64"})},
      {"mail_corbeille", kA, kBloquant,
       lier(mail_corbeille, Texte{"entreprise"}, Texte{"dossier"}, U32{"uid"}, Texte{"corbeille"})},
      {"journal_erreur", kS, kIci, lier(journal_erreur, Texte{"texte"})},
      {"preparer_marque", kS, kIci, lier(preparer_marque, Texte{"marque"}, Texte{"nom"}, Texte{"description"})},
      {"images_recentes", kS, kIci, lier(images_recentes, Texte{"marque"}, U64{"depuis"})},
      {"verifier_outils", kA, kBloquant, lier(verifier_outils)},
      {"mail_debrancher", kS, kIci, lier(mail_debrancher, Texte{"entreprise"})},
      {"claude_connexion", kS, kIci, lier(claude_connexion, EtatPartage{}, Application{})},
      {"claude_installer", kA, kBloquant, lier(claude_installer)},
      {"installer_outils", kA, kBloquant, lier(installer_outils)},
      {"sauvegarde_texte", kA, kIci, lier(sauvegarde_texte, Texte{"id"}, Texte{"nom"}, Texte{"contenu"})},
      {"sauvegarde_ouvrir", kA, kIci, lier(sauvegarde_ouvrir, Texte{"slug"}, Texte{"nom"}, TexteOptionnel{"chemin"})},
      {"sauvegarde_fermer", kA, kIci, lier(sauvegarde_fermer, Texte{"id"})},
      {"sauvegarde_ranger", kS, kIci, lier(sauvegarde_ranger, Texte{"slug"}, Texte{"prefixe"}, U64{"garder"})},
      {"claude_deconnexion", kA, kBloquant, lier(claude_deconnexion)},
      {"sauvegarde_dossier", kS, kIci, lier(sauvegarde_dossier, Texte{"slug"})},
      {"sauvegarde_ajouter", kA, kIci,
       lier(sauvegarde_ajouter, CorpsOctets{}, Entete{"id"}, Entete{"nom"}, EnteteOptionnel{"compresser"})},
      {"sauvegarde_annuler", kA, kIci, lier(sauvegarde_annuler, Texte{"id"})},
      {"sauvegardes_locales", kS, kIci, lier(sauvegardes_locales, Texte{"slug"})},
  };
}

// Names of lengths 6, 7 and 9 to 19 are handled; every other length is unknown at once.
constexpr std::size_t kLongueurMaximale = 19;

// Must agree with the table: a row whose name has 8 bytes, fewer than 6 or more than 19 would be
// listed by table_commandes but never found by trouver_commande until this test admits its length.
bool longueur_traitee(std::size_t longueur) {
  return longueur == 6 || longueur == 7 || (longueur >= 9 && longueur <= kLongueurMaximale);
}

// par_longueur points into commandes, so the vector must not grow or be reordered once the
// constructor has run, and a copied Index would still point into its source. The members are
// initialised before the constructor body, so the table is complete when the loop starts.
struct Index {
  std::vector<Commande> commandes = construire_table();
  std::array<std::vector<const Commande*>, kLongueurMaximale + 1> par_longueur;

  Index() {
    // The name length is used as an index without a check, so kLongueurMaximale has to be at least
    // the longest name. "skills" lands in list 6 and "sauvegardes_locales" in list 19, the last of
    // the 20.
    for (const auto& commande : commandes) par_longueur[commande.nom.size()].push_back(&commande);
  }
};

const Index& index() {
  // A function-local static is initialised once even when several threads make the first call
  // together, and it is built in place, which keeps the inner pointers right.
  static const Index kInstance;
  return kInstance;
}

}  // namespace

std::span<const Commande> table_commandes() { return index().commandes; }

// The returned pointer refers to the static table, so it stays valid after the request that
// carried the name is gone. For "dossier", length 7 is handled and list 7 holds marques, dossier
// and arreter, so the second comparison matches. An 8-byte name returns null without any
// comparison.
const Commande* trouver_commande(std::string_view nom) {
  // This test must precede the indexing below: it also keeps a name longer than 19 bytes from
  // reading past the array.
  if (!longueur_traitee(nom.size())) return nullptr;
  for (const Commande* commande : index().par_longueur[nom.size()]) {
    if (commande->nom == nom) return commande;
  }
  return nullptr;
}

bool aiguiller_commande(RequeteCommande requete, Etat& etat) {
  // The lookup reads requete.nom before the request is moved away. On a miss nothing has been
  // moved, and the request is destroyed with this function's parameter.
  const Commande* commande = trouver_commande(requete.nom);
  if (!commande) return false;
  executer_commande(*commande, std::move(requete), etat);
  return true;
}

}  // namespace vestrio
