#pragma once

#include "lib/reponse_commande.hpp"
#include "lib/resultat.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vestrio {

// Scopes a built-in command may carry, by number: none, the own folder's paths, the addresses to open.
enum class PorteeCommande { aucune = 0, chemins_autorises = 1, urls_autorisees = 2 };

// One entry of the allowed built-in commands: the full name ("plugin:<module>|<commande>"), the pattern
// of the windows that may call it (always "main"), and its scope. Every entry also requires the call to
// come from a page served by our own scheme.
struct CommandeAutorisee {
  std::string_view nom;
  std::string_view fenetre;
  PorteeCommande portee;
};

// The allowed built-in commands, sorted by name.
std::span<const CommandeAutorisee> commandes_autorisees();

// The allow patterns of the scopes: paths ("$DOCUMENT/…/**"), addresses of the command scope, and the
// opener's global address scope, which applies to every opener command.
std::span<const std::string_view> chemins_autorises();
std::span<const std::string_view> urls_autorisees();
std::span<const std::string_view> urls_par_defaut_opener();

struct ContexteAppel {
  std::string_view fenetre;  // label of the calling window
  bool origine_interface;    // is the calling page served by our own scheme?
};

// Allowed, or the refusal text to answer ("Command plugin:x|y not allowed by ACL",
// "plugin tray not found", "Not allowed to open url …", "Not allowed to open path …"). Names that do not
// begin with "plugin:" are the program's own commands and pass. The scope of open_url (argument `url`)
// and open_path (argument `path`) is checked here, from the arguments.
Resultat<void> autoriser_appel_integre(std::string_view nom, const Json& arguments, const ContexteAppel&);

// An address pattern match: `*` stands for any text, slashes included; letters match in case.
bool motif_correspond(std::string_view motif, std::string_view texte);

// Is this absolute path, once canonical (links resolved), covered by one of the path patterns
// ("$DOCUMENT/Brenmoor/**", "$HOME/Documents/Brenmoor/**")? A pattern whose known folder cannot be
// resolved covers nothing. The shell's local-file scheme checks its scope with the same rule.
bool chemin_couvert(const std::filesystem::path& chemin, std::span<const std::string> motifs);
bool chemin_couvert(const std::filesystem::path& chemin, std::span<const std::string_view> motifs);

}  // namespace vestrio
