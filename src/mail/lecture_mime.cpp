#include "mail/lecture_mime.hpp"

#include "lib/utf8.hpp"

#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace vestrio {

namespace {

void initialiser_gmime() {
  static std::once_flag fait;
  std::call_once(fait, [] { g_mime_init(); });
}

std::string minuscules(std::string_view texte) {
  std::string sortie(texte);
  for (char& c : sortie) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return sortie;
}

std::string sans_blancs(std::string_view texte) {
  auto debut = texte.find_first_not_of(" \t\r\n");
  if (debut == std::string_view::npos) return {};
  auto fin = texte.find_last_not_of(" \t\r\n");
  return std::string(texte.substr(debut, fin - debut + 1));
}

struct Gchaine {
  char* texte;
  ~Gchaine() { g_free(texte); }
  std::string valeur() const { return texte ? utf8_avec_remplacement(texte) : std::string(); }
};

template <typename T>
struct Gobjet {
  T* objet;
  ~Gobjet() {
    if (objet) g_object_unref(objet);
  }
};

// The end of the header block starting at `debut` (the offset of the body) within [debut, fin).
std::size_t fin_entetes(std::string_view octets, std::size_t debut, std::size_t fin) {
  std::size_t position = debut;
  while (position < fin) {
    std::size_t saut = octets.find('\n', position);
    if (saut == std::string_view::npos || saut >= fin) return fin;
    std::string_view ligne = octets.substr(position, saut - position);
    if (ligne.empty() || ligne == "\r") return position == debut ? saut + 1 : saut + 1;
    position = saut + 1;
  }
  return fin;
}

// The unfolded value of the last header named `nom` in a header block.
std::optional<std::string> chercher_entete(std::string_view bloc, std::string_view nom) {
  std::optional<std::string> trouve;
  std::size_t position = 0;
  while (position < bloc.size()) {
    std::size_t saut = bloc.find('\n', position);
    std::size_t fin = saut == std::string_view::npos ? bloc.size() : saut;
    std::string_view ligne = bloc.substr(position, fin - position);
    position = fin + 1;
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    if (ligne.empty() || ligne.front() == ' ' || ligne.front() == '\t') continue;
    auto deux_points = ligne.find(':');
    if (deux_points == std::string_view::npos) continue;
    std::string_view cle = ligne.substr(0, deux_points);
    while (!cle.empty() && (cle.back() == ' ' || cle.back() == '\t')) cle.remove_suffix(1);
    if (minuscules(cle) != minuscules(nom)) continue;
    std::string valeur(ligne.substr(deux_points + 1));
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

std::string_view bloc_entetes(const MessageMime& message, std::size_t partie) {
  const PartieMime& p = message.parties[partie];
  return std::string_view(message.octets).substr(p.debut, p.debut_corps - p.debut);
}

std::string parametre_type(const std::string& valeur, const char* nom) {
  initialiser_gmime();
  GMimeContentType* type = g_mime_content_type_parse(nullptr, valeur.c_str());
  if (!type) return {};
  const char* trouve = g_mime_content_type_get_parameter(type, nom);
  std::string texte = trouve ? utf8_avec_remplacement(trouve) : std::string();
  g_object_unref(type);
  return texte;
}

std::optional<std::string> parametre_optionnel(const std::optional<std::string>& valeur, const char* nom, bool disposition) {
  if (!valeur) return std::nullopt;
  initialiser_gmime();
  const char* trouve = nullptr;
  std::optional<std::string> texte;
  if (disposition) {
    GMimeContentDisposition* objet = g_mime_content_disposition_parse(nullptr, valeur->c_str());
    if (!objet) return std::nullopt;
    trouve = g_mime_content_disposition_get_parameter(objet, nom);
    if (trouve) texte = utf8_avec_remplacement(trouve);
    g_object_unref(objet);
  } else {
    GMimeContentType* objet = g_mime_content_type_parse(nullptr, valeur->c_str());
    if (!objet) return std::nullopt;
    trouve = g_mime_content_type_get_parameter(objet, nom);
    if (trouve) texte = utf8_avec_remplacement(trouve);
    g_object_unref(objet);
  }
  return texte;
}

PartieMime::Genre genre_de(const std::string& type, const std::string& sous_type) {
  using G = PartieMime::Genre;
  if (type == "text" && sous_type == "plain") return G::Texte;
  if (type == "text" && sous_type == "html") return G::Html;
  if (type == "text") return G::AutreTexte;
  if (type == "image" || type == "audio" || type == "video") return G::Media;
  if (type == "message" && (sous_type == "rfc822" || sous_type == "global")) return G::Message;
  if (type == "multipart") return G::Conteneur;
  return G::Autre;
}

struct Decoupeur {
  MessageMime& message;

  // Reads the part at [debut, fin) and its children; returns its number.
  std::size_t partie(std::size_t debut, std::size_t fin, bool dans_digest, int profondeur) {
    std::string_view octets(message.octets);
    PartieMime p;
    p.debut = debut;
    p.debut_corps = fin_entetes(octets, debut, fin);
    p.fin = fin;
    std::string_view bloc = octets.substr(debut, p.debut_corps - debut);
    auto type = chercher_entete(bloc, "Content-Type");
    if (type) {
      std::string essentiel = minuscules(sans_blancs(type->substr(0, type->find(';'))));
      auto barre = essentiel.find('/');
      p.type = sans_blancs(essentiel.substr(0, barre));
      p.sous_type = barre == std::string::npos ? std::string() : sans_blancs(essentiel.substr(barre + 1));
      p.type_present = !p.type.empty();
    }
    if (p.type_present) p.genre = genre_de(p.type, p.sous_type);
    else p.genre = dans_digest ? PartieMime::Genre::Message : PartieMime::Genre::Texte;
    std::size_t numero = message.parties.size();
    message.parties.push_back(p);
    if (p.genre != PartieMime::Genre::Conteneur) return numero;
    std::string limite = parametre_type(*type, "boundary");
    if (limite.empty() || profondeur > 64) {
      message.parties[numero].genre = PartieMime::Genre::Autre;
      return numero;
    }
    bool digest = p.sous_type == "digest";
    std::string delimiteur = "--" + limite;
    std::size_t position = p.debut_corps;
    std::size_t debut_enfant = std::string::npos;
    while (position < fin) {
      std::size_t saut = octets.find('\n', position);
      std::size_t bout = saut == std::string_view::npos || saut >= fin ? fin : saut;
      std::string_view ligne = octets.substr(position, bout - position);
      if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
      bool ligne_limite = ligne.starts_with(delimiteur);
      if (ligne_limite) {
        std::string_view reste = ligne.substr(delimiteur.size());
        bool finale = reste.starts_with("--");
        if (debut_enfant != std::string::npos) {
          // The line break before a delimiter belongs to the delimiter.
          std::size_t fin_enfant = position;
          if (fin_enfant > debut_enfant && octets[fin_enfant - 1] == '\n') --fin_enfant;
          if (fin_enfant > debut_enfant && octets[fin_enfant - 1] == '\r') --fin_enfant;
          std::size_t enfant = partie(debut_enfant, fin_enfant, digest, profondeur + 1);
          message.parties[numero].enfants.push_back(enfant);
        }
        debut_enfant = finale ? std::string::npos : std::min(bout + 1, fin);
        if (finale) break;
      }
      position = bout + 1;
    }
    if (debut_enfant != std::string::npos && debut_enfant < fin) {
      std::size_t enfant = partie(debut_enfant, fin, digest, profondeur + 1);
      message.parties[numero].enfants.push_back(enfant);
    }
    return numero;
  }
};

bool a_les_deux(const MessageMime& message, std::size_t partie, bool& texte, bool& html) {
  const PartieMime& p = message.parties[partie];
  if (p.genre == PartieMime::Genre::Texte) texte = true;
  if (p.genre == PartieMime::Genre::Html) html = true;
  for (std::size_t enfant : p.enfants) a_les_deux(message, enfant, texte, html);
  return texte && html;
}

struct Repartiteur {
  MessageMime& message;

  void parcourir(std::size_t numero, bool alternative_separee) {
    const PartieMime& p = message.parties[numero];
    if (p.genre == PartieMime::Genre::Conteneur) {
      bool separee = alternative_separee;
      if (p.sous_type == "alternative") {
        bool texte = false;
        bool html = false;
        separee = a_les_deux(message, numero, texte, html);
      }
      for (std::size_t rang = 0; rang < p.enfants.size(); ++rang) {
        std::size_t enfant = p.enfants[rang];
        const PartieMime& e = message.parties[enfant];
        if (e.genre == PartieMime::Genre::Conteneur) {
          parcourir(enfant, separee);
        } else {
          feuille(enfant, rang == 0, p.sous_type == "related", separee);
        }
      }
      return;
    }
    feuille(numero, true, false, alternative_separee);
  }

  void feuille(std::size_t numero, bool premiere, bool dans_related, bool alternative_separee) {
    using G = PartieMime::Genre;
    const PartieMime& p = message.parties[numero];
    bool peut_etre_inline = p.genre == G::Texte || p.genre == G::Html || p.genre == G::Media;
    bool en_ligne = peut_etre_inline;
    if (en_ligne) {
      auto disposition = chercher_entete(bloc_entetes(message, numero), "Content-Disposition");
      if (disposition) {
        std::string genre = minuscules(sans_blancs(disposition->substr(0, disposition->find(';'))));
        if (genre == "attachment") en_ligne = false;
      }
    }
    if (en_ligne && !premiere) {
      if (dans_related) en_ligne = false;
      auto type = chercher_entete(bloc_entetes(message, numero), "Content-Type");
      if (p.genre != G::Media && parametre_optionnel(type, "name", false)) en_ligne = false;
    }
    if (en_ligne && p.genre == G::Texte) {
      message.corps_texte.push_back(numero);
      if (!alternative_separee) message.corps_html.push_back(numero);
      return;
    }
    if (en_ligne && p.genre == G::Html) {
      message.corps_html.push_back(numero);
      if (!alternative_separee) message.corps_texte.push_back(numero);
      return;
    }
    message.pieces.push_back(numero);
  }
};

int valeur_base64(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string decoder_base64_souple(std::string_view texte) {
  std::string sortie;
  unsigned tampon = 0;
  int bits = 0;
  for (unsigned char c : texte) {
    int v = valeur_base64(c);
    if (v < 0) {
      if (c == '=') break;
      continue;
    }
    tampon = (tampon << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      sortie += static_cast<char>((tampon >> bits) & 0xFF);
    }
  }
  return sortie;
}

int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string decoder_qp(std::string_view texte) {
  std::string sortie;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    char c = texte[i];
    if (c != '=') {
      sortie += c;
      continue;
    }
    if (i + 1 < texte.size() && (texte[i + 1] == '\n' || texte[i + 1] == '\r')) {
      ++i;
      if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
      continue;
    }
    if (i + 2 < texte.size() && valeur_hexa(texte[i + 1]) >= 0 && valeur_hexa(texte[i + 2]) >= 0) {
      sortie += static_cast<char>(valeur_hexa(texte[i + 1]) * 16 + valeur_hexa(texte[i + 2]));
      i += 2;
      continue;
    }
    sortie += c;
  }
  return sortie;
}

std::string octets_decodes(const MessageMime& message, std::size_t numero) {
  const PartieMime& p = message.parties[numero];
  std::string_view corps = std::string_view(message.octets).substr(p.debut_corps, p.fin - p.debut_corps);
  std::string encodage = minuscules(chercher_entete(bloc_entetes(message, numero), "Content-Transfer-Encoding").value_or(""));
  if (encodage == "base64") return decoder_base64_souple(corps);
  if (encodage == "quoted-printable") return decoder_qp(corps);
  return std::string(corps);
}

std::string en_utf8(const std::string& octets, const std::string& jeu) {
  std::string nom = minuscules(jeu);
  if (nom.empty() || nom == "utf-8" || nom == "utf8" || nom == "us-ascii" || nom == "ascii") {
    return utf8_avec_remplacement(octets);
  }
  gsize lus = 0;
  gsize ecrits = 0;
  GError* erreur = nullptr;
  const char* iconv_nom = g_mime_charset_iconv_name(jeu.c_str());
  gchar* converti = g_convert_with_fallback(octets.data(), static_cast<gssize>(octets.size()), "UTF-8",
                                            iconv_nom ? iconv_nom : jeu.c_str(), "\xEF\xBF\xBD", &lus, &ecrits, &erreur);
  if (erreur) g_error_free(erreur);
  if (!converti) return utf8_avec_remplacement(octets);
  std::string texte(converti, ecrits);
  g_free(converti);
  return utf8_avec_remplacement(texte);
}

std::string texte_decode(const MessageMime& message, std::size_t numero) {
  initialiser_gmime();
  auto type = chercher_entete(bloc_entetes(message, numero), "Content-Type");
  std::string jeu = type ? parametre_type(*type, "charset") : std::string();
  return en_utf8(octets_decodes(message, numero), jeu);
}

bool est_texte(PartieMime::Genre genre) {
  return genre == PartieMime::Genre::Texte || genre == PartieMime::Genre::Html || genre == PartieMime::Genre::AutreTexte;
}

// The first address of a parsed list (groups looked into).
InternetAddress* premiere_adresse(InternetAddressList* liste) {
  if (!liste) return nullptr;
  int nombre = internet_address_list_length(liste);
  for (int i = 0; i < nombre; ++i) {
    InternetAddress* adresse = internet_address_list_get_address(liste, i);
    if (INTERNET_ADDRESS_IS_GROUP(adresse)) {
      InternetAddressList* membres = internet_address_group_get_members(INTERNET_ADDRESS_GROUP(adresse));
      if (membres && internet_address_list_length(membres) > 0) return internet_address_list_get_address(membres, 0);
      continue;
    }
    return adresse;
  }
  return nullptr;
}

std::string adresse_de(InternetAddress* adresse) {
  if (!adresse || !INTERNET_ADDRESS_IS_MAILBOX(adresse)) return {};
  const char* texte = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(adresse));
  return texte ? utf8_avec_remplacement(texte) : std::string();
}

std::string nom_de(InternetAddress* adresse) {
  const char* nom = adresse ? internet_address_get_name(adresse) : nullptr;
  return nom ? utf8_avec_remplacement(nom) : std::string();
}

std::string adresse_affichee(InternetAddress* adresse) {
  std::string nom = nom_de(adresse);
  std::string courriel = adresse_de(adresse);
  if (!nom.empty() && !courriel.empty()) return nom + " <" + courriel + ">";
  return courriel.empty() ? nom : courriel;
}

void ajouter_adresses(InternetAddressList* liste, Json& sortie) {
  if (!liste) return;
  int nombre = internet_address_list_length(liste);
  for (int i = 0; i < nombre; ++i) {
    InternetAddress* adresse = internet_address_list_get_address(liste, i);
    if (INTERNET_ADDRESS_IS_GROUP(adresse)) {
      ajouter_adresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(adresse)), sortie);
    } else {
      sortie.push_back(adresse_affichee(adresse));
    }
  }
}

Json adresses_mail(const MessageMime& message, std::string_view nom) {
  Json liste = Json::array();
  auto valeur = chercher_entete(bloc_entetes(message, 0), nom);
  if (!valeur) return liste;
  Gobjet<InternetAddressList> adresses{internet_address_list_parse(nullptr, valeur->c_str())};
  ajouter_adresses(adresses.objet, liste);
  return liste;
}

std::string date_rfc3339(const std::string& brut) {
  GDateTime* date = g_mime_utils_header_decode_date(brut.c_str());
  if (!date) return {};
  char tampon[96];
  GTimeSpan decalage = g_date_time_get_utc_offset(date);
  long minutes = static_cast<long>(decalage / G_TIME_SPAN_MINUTE);
  std::snprintf(tampon, sizeof(tampon), "%04d-%02d-%02dT%02d:%02d:%02d", g_date_time_get_year(date),
                g_date_time_get_month(date), g_date_time_get_day_of_month(date), g_date_time_get_hour(date),
                g_date_time_get_minute(date), g_date_time_get_second(date));
  std::string texte = tampon;
  if (minutes == 0) {
    texte += "Z";
  } else {
    long absolu = minutes < 0 ? -minutes : minutes;
    std::snprintf(tampon, sizeof(tampon), "%c%02ld:%02ld", minutes < 0 ? '-' : '+', absolu / 60, absolu % 60);
    texte += tampon;
  }
  g_date_time_unref(date);
  return texte;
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

}  // namespace

Resultat<MessageMime> analyser_message(std::string octets) {
  MessageMime message;
  message.octets = std::move(octets);
  std::string_view vue(message.octets);
  auto premiere = vue.substr(0, vue.find('\n'));
  if (vue.empty() || premiere.find(':') == std::string_view::npos) return Resultat<MessageMime>::echec("Mail illisible.");
  Decoupeur{message}.partie(0, message.octets.size(), false, 0);
  Repartiteur{message}.parcourir(0, false);
  return Resultat<MessageMime>::ok(std::move(message));
}

std::string contenu_partie(const MessageMime& message, std::size_t numero) {
  const PartieMime& p = message.parties[numero];
  if (p.genre == PartieMime::Genre::Conteneur) return {};
  if (est_texte(p.genre)) return texte_decode(message, numero);
  return octets_decodes(message, numero);
}

Json pieces_du_message(const MessageMime& message) {
  Json pieces = Json::array();
  for (std::size_t index = 0; index < message.pieces.size(); ++index) {
    std::size_t numero = message.pieces[index];
    const PartieMime& p = message.parties[numero];
    auto bloc = bloc_entetes(message, numero);
    auto disposition = chercher_entete(bloc, "Content-Disposition");
    auto type = chercher_entete(bloc, "Content-Type");
    std::optional<std::string> nom = parametre_optionnel(disposition, "filename", true);
    if (!nom) nom = parametre_optionnel(type, "name", false);
    std::string type_mime = type ? utf8_avec_remplacement(p.type + "/" + p.sous_type) : std::string();
    Json piece = Json::object();
    piece["index"] = static_cast<std::uint64_t>(index);
    piece["nom"] = nom.value_or("pièce jointe");
    piece["type_mime"] = type_mime;
    piece["taille"] = static_cast<std::uint64_t>(contenu_partie(message, numero).size());
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::string decoder_texte_entete(std::string_view brut) {
  initialiser_gmime();
  std::string texte(brut);
  Gchaine decode{g_mime_utils_header_decode_text(nullptr, texte.c_str())};
  return decode.texte ? decode.valeur() : utf8_avec_remplacement(texte);
}

std::string decoder_nom_adresse(std::string_view brut) {
  initialiser_gmime();
  std::string texte = std::string(brut) + " <adresse@exemple.invalid>";
  Gobjet<InternetAddressList> liste{internet_address_list_parse(nullptr, texte.c_str())};
  std::string nom = nom_de(premiere_adresse(liste.objet));
  return nom.empty() ? utf8_avec_remplacement(brut) : nom;
}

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

Json mail_complet(const MessageMime& message, std::uint32_t uid) {
  initialiser_gmime();
  auto bloc = bloc_entetes(message, 0);
  Json mail = Json::object();
  mail["uid"] = uid;
  std::string de_nom;
  std::string de;
  if (auto from = chercher_entete(bloc, "From")) {
    Gobjet<InternetAddressList> liste{internet_address_list_parse(nullptr, from->c_str())};
    InternetAddress* premiere = premiere_adresse(liste.objet);
    de_nom = nom_de(premiere);
    de = adresse_de(premiere);
  }
  mail["de_nom"] = de_nom;
  mail["de"] = de;
  mail["a"] = adresses_mail(message, "To");
  mail["cc"] = adresses_mail(message, "Cc");
  auto sujet = chercher_entete(bloc, "Subject");
  mail["objet"] = sujet ? decoder_texte_entete(*sujet) : std::string();
  auto date = chercher_entete(bloc, "Date");
  mail["date"] = date ? date_rfc3339(*date) : std::string();
  std::string texte;
  if (!message.corps_texte.empty()) {
    std::size_t numero = message.corps_texte.front();
    texte = message.parties[numero].genre == PartieMime::Genre::Html ? html_en_texte(texte_decode(message, numero))
                                                                      : texte_decode(message, numero);
  }
  mail["texte"] = texte;
  Json html = nullptr;
  if (!message.corps_html.empty()) {
    std::size_t numero = message.corps_html.front();
    auto genre = message.parties[numero].genre;
    if (genre == PartieMime::Genre::Html) html = texte_decode(message, numero);
    else if (genre == PartieMime::Genre::Texte) html = html_de_texte(texte_decode(message, numero));
  }
  mail["html"] = html;
  mail["pieces"] = pieces_du_message(message);
  std::string identifiant;
  if (auto id = chercher_entete(bloc, "Message-ID")) {
    Gchaine decode{g_mime_utils_decode_message_id(id->c_str())};
    identifiant = decode.valeur();
  }
  mail["message_id"] = identifiant;
  std::string reference;
  if (auto references = chercher_entete(bloc, "References")) {
    GMimeReferences* liste = g_mime_references_parse(nullptr, references->c_str());
    if (liste) {
      int nombre = g_mime_references_length(liste);
      if (nombre > 0) reference = utf8_avec_remplacement(g_mime_references_get_message_id(liste, nombre - 1));
      g_mime_references_free(liste);
    }
  }
  mail["references"] = reference;
  return mail;
}

}  // namespace vestrio
