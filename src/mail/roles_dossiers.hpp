#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One folder as the server listed it: its name and its attribute flags.
struct DossierListe {
  std::string nom;
  std::vector<std::string> attributs;
};

struct DossierMail {
  std::string nom;
  std::string role;  // inbox, sent, drafts, trash, junk, archive or autre
};

std::string role_dossier(const DossierListe& dossier);
int rang_role_dossier(std::string_view role);

// Selectable folders with their roles, ordered by role rank, same roles in the server's order.
std::vector<DossierMail> classer_dossiers(const std::vector<DossierListe>& dossiers);

}  // namespace vestrio
