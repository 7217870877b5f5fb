/*
 * Decides whether a path text may be used by reducing it to canonical form and looking for a base
 * that contains it: the own folder first, then the paths recorded during this run. Recording,
 * checking and forgetting share one process-wide set, and each takes its mutex before touching it.
 * A path that cannot be made canonical is neither recorded nor accepted.
 */
#include "lib/chemins_accordes.hpp"

#include "lib/dossiers.hpp"

#include <mutex>
#include <set>

namespace vestrio {
namespace {

struct Accordes {
  std::mutex verrou;
  std::set<std::filesystem::path> chemins;
};

Accordes& accordes() {
  static Accordes instance;
  return instance;
}

// The part of the path that exists has its links resolved and the rest is kept, so a file not
// created yet can still be checked. An empty path reports failure.
std::filesystem::path canonique(const std::filesystem::path& chemin) {
  std::error_code erreur;
  auto resultat = std::filesystem::weakly_canonical(std::filesystem::absolute(chemin, erreur), erreur);
  return erreur ? std::filesystem::path() : resultat;
}

// Compares whole components, not characters: /a/bc is not under /a/b, while /a/b is under itself.
bool est_sous(const std::filesystem::path& chemin, const std::filesystem::path& base) {
  if (base.empty() || chemin.empty()) return false;
  auto [fin_base, fin_chemin] = std::mismatch(base.begin(), base.end(), chemin.begin(), chemin.end());
  return fin_base == base.end();
}

}  // namespace

void accorder_chemin(const std::filesystem::path& chemin) {
  const auto chemin_canonique = canonique(chemin);
  if (chemin_canonique.empty()) return;
  std::lock_guard verrou(accordes().verrou);
  accordes().chemins.insert(chemin_canonique);
}

bool chemin_accepte(std::string_view texte) {
  if (texte.empty() || texte.find('\0') != std::string_view::npos) return false;
  const auto chemin = canonique(std::filesystem::path(texte));
  if (chemin.empty()) return false;
  if (est_sous(chemin, canonique(dossier_propre()))) return true;
  std::lock_guard verrou(accordes().verrou);
  for (const auto& accorde : accordes().chemins) {
    if (est_sous(chemin, accorde)) return true;
  }
  return false;
}

void oublier_chemins_accordes() {
  std::lock_guard verrou(accordes().verrou);
  accordes().chemins.clear();
}

}  // namespace vestrio
