#pragma once

#include "appconfig/table_fichiers.hpp"
#include "lib/requete_commande.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestrio {

// The built interface files, compiled into the program.
extern const TableFichiers kTableFichiersInterface;

struct FichierServi {
  Octets contenu;            // decompressed bytes
  std::string type_contenu;  // e.g. "text/html; charset=utf-8", "text/javascript", "font/woff2"
  std::vector<std::pair<std::string, std::string>> entetes;  // extra response headers (CSP on the entry page)
};

// Exact lookup: the decompressed content of the stored path ("index.html", "assets/x.js"), or nothing.
// A content that does not decompress to its recorded size counts as absent.
std::optional<Octets> lire_fichier_embarque(std::string_view chemin);

// Serving with the fallbacks to the entry page; `chemin_requete` is the URL path ("/", "/assets/x.js").
// The path less its leading slash ("/" standing for "index.html") is looked up as it is, then with
// ".html", then with "/index.html", and when all fail the entry page itself is served.
FichierServi servir_fichier_interface(std::string_view chemin_requete);

// The same two on any table (the program's own is `kTableFichiersInterface`).
std::optional<Octets> lire_fichier(const TableFichiers& table, std::string_view chemin);
FichierServi servir_fichier(const TableFichiers& table, std::string_view chemin_requete);

// The content type of a stored path, by its extension.
std::string_view type_contenu_pour(std::string_view chemin);

// The content security policy sent with the entry page (also set in its head as a meta element).
std::string_view politique_contenu_interface();

}  // namespace vestrio
