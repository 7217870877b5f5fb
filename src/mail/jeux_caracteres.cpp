/*
 * Turns bytes in a named character set into UTF-8: UTF-8 and ASCII names skip the conversion, and
 * others go through GLib, under the iconv name GMime gives if there is one. For a message part,
 * the transfer encoding is undone first, then the charset of its Content-Type.
 */
#include "mail/jeux_caracteres.hpp"

#include "lib/possede_glib.hpp"
#include "mail/decodage_transfert.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/gmime_partage.hpp"

namespace vestrio {

std::string en_utf8(const std::string& octets, const std::string& jeu) {
  std::string nom = minuscules(jeu);
  if (nom.empty() || nom == "utf-8" || nom == "utf8" || nom == "us-ascii" || nom == "ascii") {
    return utf8_avec_remplacement(octets);
  }
  initialiser_gmime();
  gsize lus = 0;
  gsize ecrits = 0;
  GError* brute = nullptr;
  const char* iconv_nom = g_mime_charset_iconv_name(jeu.c_str());
  const TexteG converti(g_convert_with_fallback(octets.data(), static_cast<gssize>(octets.size()), "UTF-8",
                                                iconv_nom ? iconv_nom : jeu.c_str(), "\xEF\xBF\xBD", &lus, &ecrits,
                                                &brute));
  const ErreurG erreur(brute);
  // GLib returns null for an unknown set or an invalid sequence; the original bytes are then read
  // as UTF-8.
  if (!converti) return utf8_avec_remplacement(octets);
  return utf8_avec_remplacement(std::string(converti.get(), ecrits));
}

std::string texte_decode(const MessageMime& message, std::size_t numero) {
  auto type = chercher_entete(bloc_entetes(message, numero), "Content-Type");
  return en_utf8(octets_decodes(message, numero), parametre_entete(type, "charset", false).value_or(""));
}

}  // namespace vestrio
