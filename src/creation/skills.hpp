#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <string>
#include <string_view>

namespace vestrio {

inline constexpr std::string_view kTexteNomSkill =
    "Nom de skill : lettres, chiffres et tirets seulement (ex. story-promo).";

// A skill name: not empty, ASCII letters, digits and `-` only.
Resultat<void> verifier_nom_skill(std::string_view nom);

// The value of the first line of a SKILL.md that begins with `description:`, trimmed of blanks and
// then of double quotes; empty without one.
std::string description_skill(std::string_view texte);

// Commands `skills`, `skill_lire` and `skill_ecrire` (which keeps the previous SKILL.md as
// SKILL.avant.md).
ReponseCommande skills(const std::string& marque);
ReponseCommande skill_lire(const std::string& marque, const std::string& nom);
ReponseCommande skill_ecrire(const std::string& marque, const std::string& nom, const std::string& contenu);

}  // namespace vestrio
