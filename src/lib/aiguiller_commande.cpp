/*
 * Carries a command request from its table row to its answer. The row's `voie` decides whether the
 * arguments are read in the calling thread or in a new task, and its `lieu` whether the prepared
 * body runs right there or through lancer_bloquant.
 */
#include "lib/aiguiller_commande.hpp"

#include "lib/commande.hpp"
#include "lib/runtime.hpp"

#include <exception>
#include <new>

namespace vestrio {
namespace {

// Runs a body so that whatever happens inside it ends as one answer.
ReponseCommande executer_corps(const std::function<ReponseCommande()>& corps) {
  // bad_alloc derives from std::exception, so its handler has to come first to be reached.
  try {
    return corps();
  } catch (const std::bad_alloc&) {
    return ReponseCommande::echec("memory allocation failed");
  } catch (const std::exception& erreur) {
    return ReponseCommande::echec(erreur.what());
  } catch (...) {
    return ReponseCommande::echec("la commande s'est arrêtée de façon inattendue");
  }
}

// Reads the arguments, then runs the body where its row says and answers once.
void executer(const Commande& commande, RequeteCommande& requete, Etat& etat) {
  Preparation preparation;
  try {
    preparation = commande.preparer(requete, etat);
  } catch (const std::exception& erreur) {
    preparation = Preparation::echec(erreur.what());
  }
  if (!preparation) {
    requete.repondeur.repondre(ReponseCommande::echec(std::move(preparation.erreur)));
    return;
  }
  if (commande.lieu == Lieu::bloquant) {
    // The closure owns the body and its own copy of the responder, because this function may
    // return before it runs.
    lancer_bloquant([corps = std::move(*preparation), repondeur = requete.repondeur] {
      repondeur.repondre(executer_corps(corps));
    });
    return;
  }
  requete.repondeur.repondre(executer_corps(*preparation));
}

}  // namespace

void executer_commande(const Commande& commande, RequeteCommande requete, Etat& etat) {
  if (commande.voie == Voie::synchrone) {
    executer(commande, requete, etat);
  } else {
    // The request moves into the task, but the row and the state are held by reference and must
    // outlive it.
    lancer_tache([&commande, requete = std::move(requete), &etat]() mutable { executer(commande, requete, etat); });
  }
}

}  // namespace vestrio
