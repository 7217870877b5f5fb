#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// A semantic version "MAJEUR.MINEUR.CORRECTIF[-pré-version][+construction]"; the build part is
// read but plays no part in the order.
struct VersionSemantique {
  std::uint64_t majeur = 0, mineur = 0, correctif = 0;
  std::vector<std::string> pre_version;
};

// Nothing for a text that is not a semantic version (a leading "v" is accepted).
std::optional<VersionSemantique> lire_version(std::string_view texte);

// The precedence order of semantic versions: a pre-release comes before its release.
std::strong_ordering comparer_versions(const VersionSemantique& a, const VersionSemantique& b);

}  // namespace vestrio
