#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestrio {

struct Identite {
  std::string nom_produit;
  std::string version;
  std::string identifiant;
};

struct Couleur {
  std::uint8_t r, g, b, a;
};

struct ReglagesFenetre {
  std::string label;
  std::string page;
  std::string titre;
  int largeur, hauteur;
  int largeur_min, hauteur_min;
  Couleur fond;
};

// The local-file scope of the web view: allow patterns, "$DOCUMENT" and "$HOME" standing for the
// Documents and profile folders, "**" for any depth.
struct Securite {
  std::vector<std::string> portee_fichiers;
};

struct ReglagesMiseAJour {
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::string install_mode;
};

// The constant application configuration, fixed at build time.
struct Configuration {
  Identite identite;
  std::vector<ReglagesFenetre> fenetres;
  Securite securite;
  ReglagesMiseAJour mise_a_jour;
};

Configuration construire_configuration();

}  // namespace vestrio
