#pragma once

#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vestrio {

struct OptionsHttps {
  std::string fichier_ac;  // certificate authorities to trust; empty: the system's store
  std::uint64_t taille_max = 0;
  // For a successful answer: once before its first chunk (with the announced length when there is
  // one), then for each chunk received.
  std::function<void(std::optional<std::uint64_t> taille_totale)> au_debut;
  std::function<void(std::size_t taille)> a_chaque_morceau;
};

// An exchange that went through, whatever its status.
struct ReponseHttps {
  long statut = 0;
  Octets corps;
};

// A GET over https only (redirections too), with the certificate chain and the host name checked,
// the body capped at `taille_max` bytes. The one way the program downloads: the updater and the
// creation engine's installer both go through it.
Resultat<ReponseHttps> obtenir_https(const std::string& url, const OptionsHttps& options);

}  // namespace vestrio
