#pragma once

#include "lib/requete_commande.hpp"

namespace vestrio {

struct Etat;

// The one handler of the program's own commands. Returns true when the name is a known command
// (the request is then answered exactly once, now or from a task), false for an unknown name
// (the request is released unanswered and the caller rejects it with its not-found text).
bool aiguiller_commande(RequeteCommande requete, Etat& etat);

}  // namespace vestrio
