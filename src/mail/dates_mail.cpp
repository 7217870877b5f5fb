#include "mail/dates_mail.hpp"

#include "mail/gmime_partage.hpp"

#include <cstdio>

namespace vestrio {

std::string date_rfc3339(const std::string& brut) {
  initialiser_gmime();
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

}  // namespace vestrio
