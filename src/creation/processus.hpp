#pragma once

#include "creation/outil_moteur.hpp"
#include "lib/descripteur.hpp"
#include "lib/resultat.hpp"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vestrio {

// A started child: standard input from /dev/null, standard output and error stream on pipes to us,
// in a process group of its own (led by the child) so that stopping it ends its children too.
struct EnfantLance {
  pid_t pid = -1;
  Descripteur sortie;
  Descripteur erreurs;
};

// Starts the child; the failure is the system's text of the error (an exec that fails included).
Resultat<EnfantLance> demarrer_enfant(const CommandeEnfant& commande);

// Starts the child on the pseudo terminal whose device path is `terminal`, as its standard input,
// output and error, in a session of its own whose controlling terminal it is; signals as for
// `demarrer_enfant`. Gives its process id, or the system's text of the error.
Resultat<pid_t> demarrer_dans_terminal(const CommandeEnfant& commande, const std::string& terminal);

// Waits for the child and gives its exit code as a signed 32-bit number, or nothing when it did
// not exit by itself (a signal ended it) or cannot be waited for.
std::optional<int> attendre_enfant(pid_t pid);

// What a child that ran to its end wrote, and its exit code.
struct Execution {
  std::optional<int> code;
  std::string sortie;
  std::string erreurs;
};

// Starts the child, reads both of its streams to their end and waits for it.
Resultat<Execution> executer_enfant(const CommandeEnfant& commande);

// The last line of what a child wrote (decoded as UTF-8, invalid bytes replaced, white space around
// the whole text trimmed; lines end at LF, a CR before it dropped); empty for an empty stream.
std::string derniere_ligne(const std::string& flux);

}  // namespace vestrio
