/*
 * Reads mail headers in two stages: a lookup walks the raw block line by line and joins folded
 * lines, then the value found can be stripped of comments and cut down to its main item or one of
 * its parameters. Scanning is done by hand here, while GMime parses parameters and decodes encoded
 * words, so both of those paths initialise it first.
 */
#include "mail/entetes_mime.hpp"

#include "mail/gmime_partage.hpp"

#include <cctype>

namespace vestrio {

std::string minuscules(std::string_view texte) {
  std::string sortie(texte);
  // std::tolower is undefined for negative values, which a plain char above 0x7F can be, hence the
  // cast.
  for (char& c : sortie) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return sortie;
}

std::string sans_blancs(std::string_view texte) {
  auto debut = texte.find_first_not_of(" \t\r\n");
  if (debut == std::string_view::npos) return {};
  auto fin = texte.find_last_not_of(" \t\r\n");
  return std::string(texte.substr(debut, fin - debut + 1));
}

std::optional<std::string> chercher_entete(std::string_view bloc, std::string_view nom) {
  std::optional<std::string> trouve;
  const std::string nom_cherche = minuscules(nom);
  std::size_t position = 0;
  while (position < bloc.size()) {
    std::size_t saut = bloc.find('\n', position);
    std::size_t fin = saut == std::string_view::npos ? bloc.size() : saut;
    std::string_view ligne = bloc.substr(position, fin - position);
    position = fin + 1;
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    // Folded lines of other headers are skipped, so a colon inside them can't pass for the end of
    // a header name.
    if (ligne.empty() || ligne.front() == ' ' || ligne.front() == '\t') continue;
    auto deux_points = ligne.find(':');
    if (deux_points == std::string_view::npos) continue;
    std::string_view cle = ligne.substr(0, deux_points);
    while (!cle.empty() && (cle.back() == ' ' || cle.back() == '\t')) cle.remove_suffix(1);
    if (minuscules(cle) != nom_cherche) continue;
    std::string valeur(ligne.substr(deux_points + 1));
    // `position` already stands on the next line. The line break goes but the leading blank stays:
    // "Subject: a\r\n b" gives "a b" after trimming.
    while (position < bloc.size() && (bloc[position] == ' ' || bloc[position] == '\t')) {
      std::size_t suite = bloc.find('\n', position);
      std::size_t bout = suite == std::string_view::npos ? bloc.size() : suite;
      std::string_view continuation = bloc.substr(position, bout - position);
      if (!continuation.empty() && continuation.back() == '\r') continuation.remove_suffix(1);
      valeur += continuation;
      position = bout + 1;
    }
    trouve = sans_blancs(valeur);
  }
  return trouve;
}

std::string sans_commentaires(std::string_view valeur) {
  std::string sortie;
  sortie.reserve(valeur.size());
  int profondeur = 0;
  bool entre_guillemets = false;
  for (std::size_t i = 0; i < valeur.size(); ++i) {
    char c = valeur[i];
    if (profondeur > 0) {
      // A backslash hides the next character, so "\)" doesn't close the comment.
      if (c == '\\')
        ++i;
      else if (c == '(')
        ++profondeur;
      else if (c == ')' && --profondeur == 0)
        sortie += ' ';
      continue;
    }
    if (entre_guillemets) {
      sortie += c;
      // An escaped character is copied along with its backslash, so an escaped quote doesn't end
      // the string and a "(" after it is still text.
      if (c == '\\' && i + 1 < valeur.size())
        sortie += valeur[++i];
      else if (c == '"')
        entre_guillemets = false;
      continue;
    }
    if (c == '(') {
      profondeur = 1;
      continue;
    }
    if (c == '"') entre_guillemets = true;
    sortie += c;
  }
  // An unclosed comment runs to the end of the value.
  if (profondeur > 0) sortie += ' ';
  return sortie;
}

std::string valeur_principale(std::string_view valeur) {
  std::string propre = sans_commentaires(valeur);
  std::string item;
  // Comments are removed first because they may hold a semicolon: "Text/Plain (a;b); charset=x"
  // gives "text/plain". Without a semicolon the whole value is taken.
  for (char c : std::string_view(propre).substr(0, propre.find(';'))) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') item += c;
  }
  return minuscules(item);
}

std::optional<std::string> parametre_entete(const std::optional<std::string>& valeur, const char* nom,
                                            bool disposition) {
  if (!valeur) return std::nullopt;
  initialiser_gmime();
  const std::string propre = sans_commentaires(*valeur);
  const char* trouve = nullptr;
  std::optional<std::string> texte;
  // The string found belongs to the parsed object, so it is copied into `texte` before the branch
  // ends and frees that object.
  if (disposition) {
    ObjetG<GMimeContentDisposition> objet{g_mime_content_disposition_parse(nullptr, propre.c_str())};
    if (objet.get()) trouve = g_mime_content_disposition_get_parameter(objet.get(), nom);
    if (trouve) texte = utf8_avec_remplacement(trouve);
  } else {
    ObjetG<GMimeContentType> objet{g_mime_content_type_parse(nullptr, propre.c_str())};
    if (objet.get()) trouve = g_mime_content_type_get_parameter(objet.get(), nom);
    if (trouve) texte = utf8_avec_remplacement(trouve);
  }
  return texte;
}

std::string decoder_texte_entete(std::string_view brut) {
  initialiser_gmime();
  // GMime needs a NUL-terminated string, which a view doesn't promise.
  std::string texte(brut);
  TexteG decode{g_mime_utils_header_decode_text(nullptr, texte.c_str())};
  return decode ? utf8_avec_remplacement(decode.get()) : utf8_avec_remplacement(texte);
}

}  // namespace vestrio
