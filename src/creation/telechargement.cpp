/*
 * Fetches one https resource into memory with libcurl. Each call has its own easy handle, whose
 * write callback appends to a buffer on the caller's stack, so calls share nothing but the
 * one-time global initialisation. A refused address, a transfer error and a status outside 2xx
 * each end as a failure with a text in parentheses.
 */
#include "creation/telechargement.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vestrio {
namespace {

struct Reception {
  Octets corps;
  std::uint64_t taille_max;
};

// libcurl calls this once per chunk. Returning fewer bytes than were received makes it abort the
// transfer, which is how the limit is enforced: with a limit of 10 and 8 bytes held, a chunk of 3
// is refused whole.
std::size_t recevoir(char* donnees, std::size_t taille, std::size_t nombre, void* utilisateur) {
  auto& reception = *static_cast<Reception*>(utilisateur);
  const auto longueur = taille * nombre;
  if (reception.corps.size() + longueur > reception.taille_max) return 0;
  reception.corps.insert(reception.corps.end(), donnees, donnees + longueur);
  return longueur;
}

}  // namespace

Resultat<Octets> telecharger_https(const std::string& adresse, const std::string& fichier_ac, std::uint64_t taille_max) {
  using R = Resultat<Octets>;
  static std::once_flag initialisation;
  std::call_once(initialisation, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!adresse.starts_with("https://")) return R::echec("(adresse non https)");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return R::echec("(téléchargement impossible)");
  Reception reception{{}, taille_max};
  char erreur[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, adresse.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  if (!fichier_ac.empty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, fichier_ac.c_str());
  // Keeps libcurl from using signals, which act on the whole process and do not suit a program
  // with several threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
  // Together with the next option, gives up after 60 seconds below 1 byte per second; a slow but
  // moving transfer has no overall deadline.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Vestrio");
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, erreur);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &recevoir);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reception);
  const auto resultat = curl_easy_perform(curl.get());
  // The buffer stays empty when libcurl has no detail to give; its general text for the code is
  // used then.
  if (resultat != CURLE_OK) return R::echec("(" + std::string(*erreur ? erreur : curl_easy_strerror(resultat)) + ")");
  long statut = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &statut);
  // An HTTP error such as 404 is still a completed transfer for libcurl, so the status needs its
  // own check.
  if (statut < 200 || statut >= 300) return R::echec("(HTTP " + std::to_string(statut) + ")");
  return R::ok(std::move(reception.corps));
}

}  // namespace vestrio
