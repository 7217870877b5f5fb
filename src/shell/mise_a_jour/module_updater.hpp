#pragma once

#include "appconfig/configuration.hpp"
#include "shell/module.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace vestrio {

// The self-update module `updater`. Every command answers from a worker, never on the main thread.
//
//   plugin:updater|check  {}
//     → null when no newer version is offered (manifest version equal or older, or status 204), or
//       { "rid": <number>, "currentVersion": "0.31.0", "version": "0.32.0",
//         "date": "<RFC 3339>" | null, "body": "<notes>" | null, "rawJson": { …the manifest… } }
//     The endpoints are tried in order; an unreadable manifest, one without an entry for this
//     platform, or without `url` or `signature`, or with an invalid date, fails the check.
//   plugin:updater|download  { "rid": <number> }
//     → null once the package is received and its signature verified against the public key;
//       the verified package is kept under `rid` for install.
//   plugin:updater|install  { "rid": <number> }
//     → null once the verified package has replaced the program's executable (atomically).
//   plugin:updater|download_and_install  { "rid": <number> }
//     → null once both are done.
//   Failures answer a French text; a package that fails verification is dropped and nothing is
//   installed.
//
// Download progress goes to the page as the event `kEvenementProgressionMiseAJour`, payload:
//   { "rid": n, "event": "Started",  "data": { "contentLength": <bytes> | null } }
//   { "rid": n, "event": "Progress", "data": { "chunkLength": <bytes> } }   (one per chunk)
//   { "rid": n, "event": "Finished" }
inline constexpr const char* kEvenementProgressionMiseAJour = "mise-a-jour-progression";

struct ReglagesUpdater {
  std::vector<std::string> endpoints;  // https addresses of the manifest
  std::string cle_publique;            // minisign public key (file or base64 of it)
  std::string version_courante;
  std::string fichier_ac;            // certificate authorities to trust; empty: the system's store
  std::filesystem::path executable;  // the file install replaces
  std::string plateforme;            // the manifest's platform key
};

// The settings of the configuration: its endpoints, key and certificate authorities, the running
// version, the running executable and this platform.
ReglagesUpdater reglages_updater(const Configuration& configuration);

// Runs plugin:updater|check, |download, |download_and_install, |install; answers through
// appel.repondeur from a worker and sends progress through appel.application.emettre.
void appeler_updater(AppelModule appel, const Configuration& configuration);
void appeler_updater(AppelModule appel, ReglagesUpdater reglages);

}  // namespace vestrio
