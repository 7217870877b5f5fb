/*
 * Parses and orders versions by semantic-versioning precedence. lire_version peels the text from
 * the right, build part first, then pre-release, then the three numbers, and refuses anything
 * malformed. comparer_versions relies on what the parser guarantees, notably numeric identifiers
 * without leading zeros. Build metadata is validated but not kept, so it plays no part in the
 * order.
 */
#include "shell/mise_a_jour/version_semantique.hpp"

#include <algorithm>
#include <charconv>

namespace vestrio {
namespace {

bool est_numerique(std::string_view texte) {
  return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "0" is accepted but "01" is not, and a value beyond 64 bits is refused rather than wrapped.
std::optional<std::uint64_t> lire_nombre(std::string_view texte) {
  if (!est_numerique(texte) || (texte.size() > 1 && texte.front() == '0')) return std::nullopt;
  std::uint64_t valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return valeur;
}

// Empty pieces are kept, so "1..2" gives "1", "" and "2", and the callers can reject the empty
// one.
std::vector<std::string_view> decouper(std::string_view texte, char separateur) {
  std::vector<std::string_view> parties;
  for (;;) {
    const auto position = texte.find(separateur);
    parties.push_back(texte.substr(0, position));
    if (position == std::string_view::npos) return parties;
    texte.remove_prefix(position + 1);
  }
}

bool identifiant_valide(std::string_view identifiant) {
  return !identifiant.empty() && std::all_of(identifiant.begin(), identifiant.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::strong_ordering comparer_identifiants(const std::string& a, const std::string& b) {
  const bool a_nombre = est_numerique(a), b_nombre = est_numerique(b);
  if (a_nombre && b_nombre) {
    // Without leading zeros, more digits means a larger number: "9" comes before "10", which plain
    // text order would reverse. Equal lengths compare correctly as text.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below an alphanumeric one, so 1.0.0-1 precedes 1.0.0-a.
  if (a_nombre != b_nombre) return a_nombre ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<VersionSemantique> lire_version(std::string_view texte) {
  if (texte.starts_with('v')) texte.remove_prefix(1);
  // The build part must go before the search for '-', since it may contain hyphens: "1.2.3+a-b"
  // has no pre-release.
  if (const auto plus = texte.find('+'); plus != std::string_view::npos) {
    for (const auto identifiant : decouper(texte.substr(plus + 1), '.')) {
      if (!identifiant_valide(identifiant)) return std::nullopt;
    }
    texte = texte.substr(0, plus);
  }
  VersionSemantique version;
  if (const auto tiret = texte.find('-'); tiret != std::string_view::npos) {
    for (const auto identifiant : decouper(texte.substr(tiret + 1), '.')) {
      if (!identifiant_valide(identifiant) || (est_numerique(identifiant) && !lire_nombre(identifiant))) {
        return std::nullopt;
      }
      version.pre_version.emplace_back(identifiant);
    }
    texte = texte.substr(0, tiret);
  }
  const auto nombres = decouper(texte, '.');
  if (nombres.size() != 3) return std::nullopt;
  const auto majeur = lire_nombre(nombres[0]), mineur = lire_nombre(nombres[1]), correctif = lire_nombre(nombres[2]);
  if (!majeur || !mineur || !correctif) return std::nullopt;
  version.majeur = *majeur;
  version.mineur = *mineur;
  version.correctif = *correctif;
  return version;
}

std::strong_ordering comparer_versions(const VersionSemantique& a, const VersionSemantique& b) {
  if (auto ordre = a.majeur <=> b.majeur; ordre != 0) return ordre;
  if (auto ordre = a.mineur <=> b.mineur; ordre != 0) return ordre;
  if (auto ordre = a.correctif <=> b.correctif; ordre != 0) return ordre;
  if (a.pre_version.empty() || b.pre_version.empty()) {
    // false orders before true, so a version with a pre-release precedes the one without:
    // 1.0.0-rc.1 is older than 1.0.0.
    return a.pre_version.empty() <=> b.pre_version.empty();
  }
  const auto n = std::min(a.pre_version.size(), b.pre_version.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto ordre = comparer_identifiants(a.pre_version[i], b.pre_version[i]); ordre != 0) return ordre;
  }
  // When all shared identifiers are equal, the longer list is newer: 1.0.0-rc precedes 1.0.0-rc.1.
  return a.pre_version.size() <=> b.pre_version.size();
}

}  // namespace vestrio
