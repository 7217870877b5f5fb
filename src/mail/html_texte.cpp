#include "mail/html_texte.hpp"

#include "mail/entetes_mime.hpp"

#include <glib.h>

#include <cstdlib>

namespace vestrio {

std::string html_en_texte(std::string_view html) {
  std::string sortie;
  std::size_t i = 0;
  const auto ignorer_jusqua = [&](std::string_view fin) {
    auto position = minuscules(html.substr(i)).find(fin);
    i = position == std::string::npos ? html.size() : i + position + fin.size();
  };
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      auto fin = html.find('>', i);
      if (fin == std::string_view::npos) break;
      std::string balise = minuscules(html.substr(i + 1, fin - i - 1));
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
        if (!sortie.empty() && sortie.back() != '\n') sortie += '\n';
      }
      continue;
    }
    if (c == '&') {
      auto fin = html.find(';', i);
      if (fin != std::string_view::npos && fin - i <= 10) {
        std::string entite(html.substr(i + 1, fin - i - 1));
        std::string remplacement;
        if (entite == "amp") remplacement = "&";
        else if (entite == "lt") remplacement = "<";
        else if (entite == "gt") remplacement = ">";
        else if (entite == "quot") remplacement = "\"";
        else if (entite == "apos") remplacement = "'";
        else if (entite == "nbsp") remplacement = "\xC2\xA0";
        else if (entite.size() > 1 && entite[0] == '#') {
          unsigned long code = entite[1] == 'x' || entite[1] == 'X' ? std::strtoul(entite.c_str() + 2, nullptr, 16)
                                                                   : std::strtoul(entite.c_str() + 1, nullptr, 10);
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
    if (c == '\n') sortie += "<br/>";
    else if (c == '\r') continue;
    else if (c == '<') sortie += "&lt;";
    else sortie += c;
  }
  return sortie + "</body></html>";
}

}  // namespace vestrio
