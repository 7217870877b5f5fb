/*
 * Prepares the names under which entries go into an archive. decoder_pourcents turns
 * percent-encoded text into valid UTF-8; nom_entree reduces a name to a relative path and makes it
 * unique within the caller's set, which must therefore be kept for the whole archive.
 */
#include "sauvegarde/noms_entrees.hpp"

#include "lib/utf8.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace vestrio {
namespace {

std::optional<int> chiffre_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// A ".." piece is dropped, not resolved: "/a/../b\c" gives "a/b/c", so the result can neither be
// absolute nor climb out of the extraction folder.
std::string nom_nettoye(std::string_view nom) {
  std::string resultat;
  std::size_t debut = 0;
  // The bound is inclusive so that a name ending in a separator yields one last empty piece; `fin
  // + 1` then passes the end and stops the loop.
  while (debut <= nom.size()) {
    const std::size_t fin = std::min(nom.find_first_of("/\\", debut), nom.size());
    const std::string_view piece = nom.substr(debut, fin - debut);
    if (!piece.empty() && piece != "." && piece != "..") {
      if (!resultat.empty()) resultat += '/';
      resultat += piece;
    }
    debut = fin + 1;
  }
  return resultat;
}

}  // namespace

std::string decoder_pourcents(std::string_view texte) {
  std::string octets;
  octets.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    // Needs two characters after the "%", so a final "%4" is copied as it is. "%41" gives 4 × 16 +
    // 1 = 65, the letter A.
    if (texte[i] == '%' && i + 2 < texte.size()) {
      const auto fort = chiffre_hexa(texte[i + 1]);
      const auto faible = chiffre_hexa(texte[i + 2]);
      if (fort && faible) {
        octets += static_cast<char>(*fort * 16 + *faible);
        i += 2;
        continue;
      }
    }
    octets += texte[i];
  }
  return utf8_avec_remplacement(octets);
}

Resultat<std::string> nom_entree(std::set<std::string>& noms, std::string_view nom) {
  if (nom.find('\0') != std::string_view::npos) return Resultat<std::string>::echec("Chemin non autorisé.");
  const std::string propre = nom_nettoye(nom);
  if (propre.empty()) return Resultat<std::string>::echec("Nom de fichier vide");
  std::string choisi = propre;
  if (noms.contains(choisi)) {
    const std::size_t dernier_morceau = propre.rfind('/') == std::string::npos ? 0 : propre.rfind('/') + 1;
    const std::size_t point = propre.rfind('.');
    // The dot must lie inside the last piece and not start it. A second "a.tar.gz" becomes "a.tar
    // (2).gz", a second ".env" becomes ".env (2)", and the dot in "v1.2/notes" is ignored.
    const bool extension = point != std::string::npos && point > dernier_morceau;
    const std::string radical = extension ? propre.substr(0, point) : propre;
    const std::string suite = extension ? propre.substr(point) : std::string();
    for (unsigned n = 2;; ++n) {
      choisi = radical + " (" + std::to_string(n) + ")" + suite;
      if (!noms.contains(choisi)) break;
    }
  }
  noms.insert(choisi);
  return Resultat<std::string>::ok(choisi);
}

}  // namespace vestrio
