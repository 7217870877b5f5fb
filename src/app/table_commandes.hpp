#pragma once

#include "lib/commande.hpp"
#include "lib/requete_commande.hpp"

#include <span>
#include <string_view>

namespace vestrio {

// The program's own commands, in the dispatcher's order: by name length, then in the order in
// which names of one length are compared.
std::span<const Commande> table_commandes();

// The command of that exact name (bytes, case-sensitive), or nothing.
const Commande* trouver_commande(std::string_view nom);

// The one handler of the program's own commands. Returns true when the name is a known command
// (the request is then answered exactly once, now or from a task), false for an unknown name
// (the request is released unanswered and the caller rejects it with its not-found text).
bool aiguiller_commande(RequeteCommande requete, Etat& etat);

}  // namespace vestrio
