#pragma once

#include "lib/commande.hpp"

#include <span>
#include <string_view>

namespace vestrio {

// The program's own commands, in the dispatcher's order: by name length, then in the order in
// which names of one length are compared.
std::span<const Commande> table_commandes();

// The command of that exact name (bytes, case-sensitive), or nothing.
const Commande* trouver_commande(std::string_view nom);

}  // namespace vestrio
