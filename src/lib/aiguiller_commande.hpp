#pragma once

#include "lib/requete_commande.hpp"

namespace vestrio {

struct Etat;

struct Commande;

// Runs one command of the table for a request: a synchronous one reads its arguments here, an
// asynchronous one in a new task; the body then runs where its row says, and the request is answered
// exactly once (a body that throws is answered with the exception's text). The command must outlive
// the call; the rows of the table live for the whole process.
void executer_commande(const Commande& commande, RequeteCommande requete, Etat& etat);

}  // namespace vestrio
