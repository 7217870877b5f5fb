#pragma once

#include "appconfig/permissions.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vestrio {

struct Identite {
  std::string nom_produit;
  std::string version;
  std::string identifiant;
  std::string editeur;
};

struct Couleur {
  std::uint8_t r, g, b, a;
};

struct Taille {
  int largeur, hauteur;
};

// The one window. Everything not listed keeps the shell's default: created at start, shown and
// focused, resizable, maximizable, minimizable, closable, with the system frame, in the taskbar.
struct ReglagesFenetre {
  std::string label;
  std::string page;
  std::string titre;
  int largeur, hauteur;
  int largeur_min, hauteur_min;
  Couleur fond;
  std::optional<Taille> taille_max;  // none: the window can be maximized without limit
  bool centree = false;              // the system places the window
  bool depot_fichiers = true;        // files dragged onto the window go to the page as drag events
  bool zoom_clavier = false;         // keyboard and wheel zoom shortcuts
};

// The security of the web view: the content security policy sent with the entry page, and the
// local-file scope: allow patterns, "$DOCUMENT" and "$HOME" standing for the Documents and profile
// folders, "**" for any depth (checked with `chemin_couvert`).
struct Securite {
  std::string politique_contenu;
  std::vector<std::string> portee_fichiers;
};

// The self-update module `updater`. `endpoints` are https addresses of the update manifest; `pubkey`
// is the base64 of the minisign public-key file. `install_mode` is kept for the Windows installer;
// on Linux the executable is replaced in place. `fichier_ac` names the certificate authorities the
// manifest and package servers are checked against; empty (every real build): the system's store.
struct ReglagesMiseAJour {
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::string install_mode;
  std::string fichier_ac;
};

// The constant application configuration, fixed at build time.
struct Configuration {
  Identite identite;
  std::vector<ReglagesFenetre> fenetres;
  Securite securite;
  ReglagesMiseAJour mise_a_jour;
  std::span<const CommandeAutorisee> commandes_autorisees;
};

Configuration construire_configuration();

}  // namespace vestrio
