#pragma once

#include "creation/outil_moteur.hpp"
#include "lib/descripteur.hpp"
#include "lib/resultat.hpp"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vestrio {

// The argument and environment vectors of a command, ready for exec (made before any fork: the
// child of a threaded program allocates nothing).
struct VecteursExec {
  std::vector<std::string> textes;
  std::vector<std::string> variables;
  std::vector<char*> argv;
  std::vector<char*> envp;
};
void preparer_exec(const CommandeEnfant& commande, VecteursExec& vecteurs);

// A started child: standard input from /dev/null, standard output and error stream on pipes to us,
// in a process group of its own (led by the child) so that stopping it ends its children too.
struct EnfantLance {
  pid_t pid = -1;
  Descripteur sortie;
  Descripteur erreurs;
};

// Starts the child; the failure is the system's text of the error.
Resultat<EnfantLance> demarrer_enfant(const CommandeEnfant& commande);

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

}  // namespace vestrio
