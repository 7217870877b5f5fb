/*
 * Converts between HTML and plain text with one forward scan each, without building a document
 * tree. In the HTML direction an index moves over the input: a tag, a hidden element or a known
 * entity is consumed whole, and other characters are handled one by one. The rendering is trimmed
 * at the end.
 */
#include "mail/html_texte.hpp"

#include "mail/entetes_mime.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vestrio {

namespace {

// Where `cherche` (lower case) next occurs in `texte` from `depuis`, whatever the case of the
// text; the text's size when it does not.
std::size_t chercher_sans_casse(std::string_view texte, std::string_view cherche, std::size_t depuis) {
  for (std::size_t position = depuis; position + cherche.size() <= texte.size(); ++position) {
    std::size_t n = 0;
    while (n < cherche.size() && std::tolower(static_cast<unsigned char>(texte[position + n])) == cherche[n]) ++n;
    if (n == cherche.size()) return position;
  }
  return texte.size();
}

// The longest entity read, "&" and ";" included.
constexpr std::size_t kLongueurEntite = 11;

}  // namespace

std::string html_en_texte(std::string_view html) {
  std::string sortie;
  sortie.reserve(html.size());
  std::size_t i = 0;
  // Leaves `i` just past `fin`, or at the end of the input when `fin` doesn't occur, so an
  // unclosed script hides everything after it.
  const auto ignorer_jusqua = [&](std::string_view fin) {
    auto position = chercher_sans_casse(html, fin, i);
    i = position == html.size() ? html.size() : position + fin.size();
  };
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      auto fin = html.find('>', i);
      if (fin == std::string_view::npos) break;
      std::string balise = minuscules(html.substr(i + 1, fin - i - 1));
      // A slash ends the name too, so "br/" gives "br". For a closing tag that cut is empty, and
      // the next line reads the name after the slash.
      std::string nom = balise.substr(0, balise.find_first_of(" \t\r\n/"));
      if (balise.starts_with("/")) nom = balise.substr(1, balise.find_first_of(" \t\r\n>", 1) - 1);
      i = fin + 1;
      if (!balise.starts_with("/") && (nom == "script" || nom == "style" || nom == "head" || nom == "title")) {
        ignorer_jusqua("</" + nom);
        auto fermeture = html.find('>', i);
        i = fermeture == std::string_view::npos ? html.size() : fermeture + 1;
        continue;
      }
      if (nom == "br" || nom == "p" || nom == "div" || nom == "tr" || nom == "li" || nom == "h1" || nom == "h2" ||
          nom == "h3" || nom == "table" || nom == "blockquote") {
        // Breaks don't pile up: "<p>a</p><p>b</p>" gives "a\nb" once trimmed, and a leading block
        // tag adds nothing.
        if (!sortie.empty() && sortie.back() != '\n') sortie += '\n';
      }
      continue;
    }
    if (c == '&') {
      // The search for ";" covers 11 characters from the "&", so a lone "&" doesn't pair with a
      // distant semicolon and is copied as it is.
      auto fin = html.substr(0, std::min(html.size(), i + kLongueurEntite)).find(';', i);
      if (fin != std::string_view::npos) {
        std::string entite(html.substr(i + 1, fin - i - 1));
        std::string remplacement;
        if (entite == "amp")
          remplacement = "&";
        else if (entite == "lt")
          remplacement = "<";
        else if (entite == "gt")
          remplacement = ">";
        else if (entite == "quot")
          remplacement = "\"";
        else if (entite == "apos")
          remplacement = "'";
        else if (entite == "nbsp")
          remplacement = "\xC2\xA0";
        else if (entite.size() > 1 && entite[0] == '#') {
          // `entite` still starts with "#": "#233" is read from offset 1 in base 10 and "#xE9"
          // from offset 2 in base 16, both giving 233.
          unsigned long code = entite[1] == 'x' || entite[1] == 'X' ? std::strtoul(entite.c_str() + 2, nullptr, 16)
                                                                    : std::strtoul(entite.c_str() + 1, nullptr, 10);
          // A number that can't be read gives 0 and fails this test, as do values past U+10FFFF;
          // the text then stays as written.
          if (code > 0 && code < 0x110000) {
            char tampon[8];
            int longueur = g_unichar_to_utf8(static_cast<gunichar>(code), tampon);
            remplacement.assign(tampon, static_cast<std::size_t>(longueur));
          }
        }
        if (!remplacement.empty()) {
          sortie += remplacement;
          i = fin + 1;
          continue;
        }
      }
    }
    if (c == '\r' || c == '\n' || c == '\t') {
      // CR LF makes one space, since the LF finds a space already there. Plain spaces skip this
      // test, so "a\r\n b" keeps two.
      if (!sortie.empty() && sortie.back() != ' ' && sortie.back() != '\n') sortie += ' ';
    } else {
      sortie += c;
    }
    ++i;
  }
  return sans_blancs(sortie);
}

std::string html_de_texte(std::string_view texte) {
  std::string sortie = "<html><body>";
  for (char c : texte) {
    if (c == '\n')
      sortie += "<br/>";
    else if (c == '\r')
      continue;
    else if (c == '<')
      sortie += "&lt;";
    else
      sortie += c;
  }
  return sortie + "</body></html>";
}

}  // namespace vestrio
