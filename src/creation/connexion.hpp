#pragma once

#include "lib/descripteur.hpp"
#include "lib/etat.hpp"
#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"

#include <atomic>
#include <optional>
#include <string>

namespace vestrio {

// The writing side of the sign-in terminal. Once the terminal's output has ended (the child hung
// up), a write is an error.
struct EcrivainTerminal {
  Descripteur terminal;
  std::atomic<bool> raccroche = false;
};

// The terminal's text with CR and escape sequences removed (CSI up to its final byte, OSC up to BEL
// or ESC and one character, any other ESC with the character after it).
std::string nettoyer_terminal(std::string_view texte);

// The sign-in address in the cleaned text: the first piece between Unicode white space longer than
// 30 bytes that begins with "https://". A piece still running at the end of the text may be an
// address cut between two reads: it counts only once the output has ended (`termine`).
std::optional<std::string> adresse_connexion(std::string_view texte, bool termine);

// Pause between the code and the Enter key.
inline constexpr int kPauseCodeMs = 150;

// Commands `claude_connexion` and `claude_code`.
ReponseCommande claude_connexion(Etat& etat, PoigneeApplication application);
ReponseCommande claude_code(Etat& etat, const std::string& code);

}  // namespace vestrio
