#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vestrio {

// What a manifest offers for this platform when its version is newer than the running one.
struct MiseAJourDisponible {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;  // RFC 3339, as the manifest gives it
  std::string url;                  // the package
  std::string signature;            // the package's minisign signature (the file or its base64)
  Json brut;                        // the whole manifest
};

// The update manifest: {version, notes?, pub_date?, platforms: {"<os>-<arch>": {url, signature}}}.
// A manifest that reads gives nothing when its version equals or precedes `version_courante`.
Resultat<std::optional<MiseAJourDisponible>> lire_manifeste(const Json& manifeste, std::string_view version_courante,
                                                            std::string_view plateforme);

// The manifest key of the running program's platform, e.g. "linux-x86_64".
std::string_view plateforme_courante();

}  // namespace vestrio
