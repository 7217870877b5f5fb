#pragma once

#include "lib/requete_commande.hpp"

namespace vestrio {

struct Etat;

// The one handler of the program's own commands. Returns true when the name is a known command
// (the request is then answered exactly once, now or from a task), false for an unknown name
// (the request is released unanswered and the caller rejects it with its not-found text).
bool aiguiller_commande(RequeteCommande requete, Etat& etat);

struct Commande;

// Runs one command of the table for a request: a synchronous one reads its arguments here, an
// asynchronous one in a new task; the body then runs where its row says, and the request is answered
// exactly once (a body that throws is answered with the exception's text). The command must outlive
// the call; the rows of the table live for the whole process.
void executer_commande(const Commande& commande, RequeteCommande requete, Etat& etat);

}  // namespace vestrio
