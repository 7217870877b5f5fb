/*
 * Gives each mail folder a role from its server flags and its name, then orders the folders by
 * that role. classer_dossiers drops folders that cannot be selected, asks role_dossier about the
 * rest and sorts them with rang_role_dossier.
 */
#include "mail/roles_dossiers.hpp"

#include "lib/possede_glib.hpp"

#include <algorithm>
#include <cctype>

namespace vestrio {

namespace {

std::string minuscules_unicode(const std::string& texte) {
  const TexteG bas(g_utf8_strdown(texte.c_str(), static_cast<gssize>(texte.size())));
  return bas ? std::string(bas.get()) : texte;
}

bool contient(const std::string& texte, std::initializer_list<std::string_view> mots) {
  return std::any_of(mots.begin(), mots.end(),
                     [&](std::string_view mot) { return texte.find(mot) != std::string::npos; });
}

}  // namespace

std::string role_dossier(const DossierListe& dossier) {
  std::string nom = minuscules_unicode(dossier.nom);
  std::string attributs;
  // Joined into one string for a single search: \Sent and \HasNoChildren become
  // "\sent\hasnochildren" once in lower case.
  for (const std::string& attribut : dossier.attributs) attributs += attribut;
  attributs = minuscules_unicode(attributs);
  // An exact match, so a subfolder such as INBOX/Notes does not count as the inbox.
  if (nom == "inbox") return "inbox";
  // The tests run in order and the first hit wins: "Sent archive" gives sent, and a name match
  // here beats a \Trash flag tested later.
  if (contient(attributs, {"sent"}) || contient(nom, {"sent", "envoy"})) return "sent";
  if (contient(attributs, {"drafts"}) || contient(nom, {"draft", "brouillon"})) return "drafts";
  if (contient(attributs, {"trash"}) || contient(nom, {"trash", "deleted", "corbeille"})) return "trash";
  if (contient(attributs, {"junk"}) || contient(nom, {"junk", "spam", "indésirable"})) return "junk";
  if (contient(attributs, {"archive"}) || contient(nom, {"archive"})) return "archive";
  return "autre";
}

int rang_role_dossier(std::string_view role) {
  static constexpr std::string_view kOrdre[] = {"inbox", "sent", "drafts", "archive", "junk", "trash", "autre"};
  auto trouve = std::find(std::begin(kOrdre), std::end(kOrdre), role);
  // A role not in the table gets 7, one past autre, and so sorts last.
  return static_cast<int>(trouve - std::begin(kOrdre));
}

std::vector<DossierMail> classer_dossiers(const std::vector<DossierListe>& dossiers) {
  std::vector<DossierMail> classes;
  for (const DossierListe& dossier : dossiers) {
    bool non_selectionnable = std::any_of(dossier.attributs.begin(), dossier.attributs.end(), [](const std::string& a) {
      return g_ascii_strcasecmp(a.c_str(), "\\Noselect") == 0;
    });
    if (!non_selectionnable) classes.push_back({dossier.nom, role_dossier(dossier)});
  }
  std::stable_sort(classes.begin(), classes.end(), [](const DossierMail& x, const DossierMail& y) {
    return rang_role_dossier(x.role) < rang_role_dossier(y.role);
  });
  return classes;
}

}  // namespace vestrio
