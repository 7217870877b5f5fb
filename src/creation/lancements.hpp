#pragma once

#include "lib/etat.hpp"
#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"

#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>

namespace vestrio {

// One running engine process, leader of its own process group.
struct ProcessusMoteur {
  pid_t pid = -1;
  // Set by `arreter` when it ended the group: the run then reports exit code 1.
  std::atomic<bool> arrete = false;
};

// The fixed French instructions given to every run.
extern const char* const kTexteSysteme;

// Sends `claude-evt`, `claude-err` or `claude-fin` with {run, ligne}; a failure to send is ignored.
void emettre_ligne(const PoigneeApplication& application, std::string_view evenement, std::string_view run,
                   std::string_view ligne);

// Commands `lancer` and `arreter`.
ReponseCommande lancer(Etat& etat, PoigneeApplication application, const std::string& marque,
                       const std::string& message, const std::optional<std::string>& session);
ReponseCommande arreter(Etat& etat, const std::string& run);

}  // namespace vestrio
