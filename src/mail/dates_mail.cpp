#include "mail/dates_mail.hpp"

#include "lib/possede.hpp"
#include "mail/entetes_mime.hpp"
#include "mail/gmime_partage.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

namespace vestrio {

namespace {

struct DateLue {
  int annee, mois, jour, heure, minute, seconde;
  int decalage;  // minutes east of Greenwich
};

std::string en_rfc3339(const DateLue& d) {
  char tampon[64];
  std::snprintf(tampon, sizeof(tampon), "%04d-%02d-%02dT%02d:%02d:%02d", d.annee, d.mois, d.jour, d.heure, d.minute,
                d.seconde);
  std::string texte = tampon;
  if (d.decalage == 0) return texte + "Z";
  int absolu = d.decalage < 0 ? -d.decalage : d.decalage;
  std::snprintf(tampon, sizeof(tampon), "%c%02d:%02d", d.decalage < 0 ? '-' : '+', absolu / 60, absolu % 60);
  return texte + tampon;
}

bool bissextile(int annee) { return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0; }

bool valide(const DateLue& d) {
  static constexpr std::array<int, 12> kJours{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.mois < 1 || d.mois > 12 || d.jour < 1 || d.jour > kJours[static_cast<std::size_t>(d.mois - 1)]) return false;
  if (d.mois == 2 && d.jour == 29 && !bissextile(d.annee)) return false;
  return d.heure <= 23 && d.minute <= 59 && d.seconde <= 60;
}

// A reader over a date text with its comments already turned into blanks.
struct Lecteur {
  std::string_view texte;
  std::size_t i = 0;

  void blancs() {
    while (i < texte.size() && (texte[i] == ' ' || texte[i] == '\t' || texte[i] == '\r' || texte[i] == '\n')) ++i;
  }
  bool fini() {
    blancs();
    return i == texte.size();
  }
  std::string_view lettres() {
    blancs();
    std::size_t debut = i;
    while (i < texte.size() && std::isalpha(static_cast<unsigned char>(texte[i]))) ++i;
    return texte.substr(debut, i - debut);
  }
  // Digits (at most `maximum`); the number and how many digits it had.
  std::optional<std::pair<int, std::size_t>> chiffres(std::size_t maximum) {
    std::size_t debut = i;
    int valeur = 0;
    while (i < texte.size() && i - debut < maximum && std::isdigit(static_cast<unsigned char>(texte[i]))) {
      valeur = valeur * 10 + (texte[i] - '0');
      ++i;
    }
    if (i == debut) return std::nullopt;
    return std::pair{valeur, i - debut};
  }
  bool lire(char c) {
    if (i < texte.size() && texte[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
};

std::optional<int> mois_nomme(std::string_view nom) {
  static constexpr std::array<std::string_view, 12> kNoms{"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string cle = minuscules(nom);
  for (std::size_t m = 0; m < kNoms.size(); ++m) {
    if (cle == kNoms[m]) return static_cast<int>(m + 1);
  }
  return std::nullopt;
}

// The offset of a named zone; a letter or a name not listed means an unknown offset, read as 0.
int zone_nommee(std::string_view nom) {
  static constexpr std::array<std::pair<std::string_view, int>, 8> kZones{
      {{"est", -5}, {"edt", -4}, {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}}};
  std::string cle = minuscules(nom);
  for (const auto& [zone, heures] : kZones) {
    if (cle == zone) return heures * 60;
  }
  return 0;
}

// The date-time of the message format, obsolete forms included: optional day name and comma,
// day, month name, year on 2, 3 or 4 digits, hours and minutes with optional seconds, then a
// numeric or named zone, blanks optional between the time and the zone. Nothing when the text
// is not of that form; an empty text when it is, for a day or time that does not exist.
std::optional<std::string> date_du_format(std::string_view texte) {
  Lecteur l{texte};
  std::size_t avant_nom = l.i;
  std::string_view nom_jour = l.lettres();
  if (!nom_jour.empty()) {
    l.blancs();
    if (!l.lire(',')) return std::nullopt;
  } else {
    l.i = avant_nom;
  }
  DateLue d{};
  l.blancs();
  auto jour = l.chiffres(2);
  auto mois = mois_nomme(l.lettres());
  l.blancs();
  auto annee = l.chiffres(4);
  if (!jour || !mois || !annee) return std::nullopt;
  d.jour = jour->first;
  d.mois = *mois;
  d.annee = annee->first;
  if (annee->second == 2)
    d.annee += d.annee < 50 ? 2000 : 1900;
  else if (annee->second == 3)
    d.annee += 1900;
  l.blancs();
  auto heure = l.chiffres(2);
  if (!heure || !l.lire(':')) return std::nullopt;
  auto minute = l.chiffres(2);
  if (!minute) return std::nullopt;
  d.heure = heure->first;
  d.minute = minute->first;
  if (l.lire(':')) {
    auto seconde = l.chiffres(2);
    if (!seconde) return std::nullopt;
    d.seconde = seconde->first;
  }
  l.blancs();
  if (l.lire('+') || l.lire('-')) {
    const bool ouest = l.texte[l.i - 1] == '-';
    std::size_t debut = l.i;
    auto zone = l.chiffres(4);
    if (!zone || l.i - debut != 4 || zone->first % 100 > 59) return std::nullopt;
    d.decalage = (zone->first / 100 * 60 + zone->first % 100) * (ouest ? -1 : 1);
  } else {
    d.decalage = zone_nommee(l.lettres());
  }
  if (!l.fini()) return std::nullopt;
  return valide(d) ? en_rfc3339(d) : std::string();
}

// The looser forms some mailers write (the C library's order, ISO), as GMime reads them.
std::string date_souple(const std::string& brut) {
  initialiser_gmime();
  const Possede<GDateTime, g_date_time_unref> possedee(g_mime_utils_header_decode_date(brut.c_str()));
  if (!possedee) return {};
  GDateTime* date = possedee.get();
  DateLue d{g_date_time_get_year(date),
            g_date_time_get_month(date),
            g_date_time_get_day_of_month(date),
            g_date_time_get_hour(date),
            g_date_time_get_minute(date),
            g_date_time_get_second(date),
            static_cast<int>(g_date_time_get_utc_offset(date) / G_TIME_SPAN_MINUTE)};
  return en_rfc3339(d);
}

}  // namespace

std::string date_rfc3339(const std::string& brut) {
  if (auto date = date_du_format(sans_commentaires(brut))) return *date;
  return date_souple(brut);
}

}  // namespace vestrio
