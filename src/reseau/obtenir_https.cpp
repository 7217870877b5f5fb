/*
 * Runs one blocking HTTPS GET through libcurl and gives back the status with the whole body in
 * memory. During curl_easy_perform, libcurl hands each piece to recevoir, which checks the size
 * cap, lets commencer announce a 2xx answer once, then appends the bytes. A Transfert on the
 * caller's stack links the two sides. A status such as 404 still counts as a completed exchange;
 * the failures are a wrong scheme, a setup problem, an oversized body or a transport error.
 */
#include "reseau/obtenir_https.hpp"

#include "lib/possede.hpp"

#include <curl/curl.h>

#include <mutex>

namespace vestrio {
namespace {

struct Transfert {
  CURL* curl;
  const OptionsHttps& options;
  Octets corps;
  bool commence = false;
  bool trop_grand = false;
};

bool statut_succes(CURL* curl) {
  long statut = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &statut);
  return statut >= 200 && statut < 300;
}

void commencer(Transfert& transfert) {
  // The flag lets this be called for every piece and once more at the end, yet announce only once.
  // Outside 2xx it stays false, so neither callback hears of an error page's bytes.
  if (transfert.commence || !statut_succes(transfert.curl)) return;
  transfert.commence = true;
  if (!transfert.options.au_debut) return;
  // libcurl gives -1 when the server announced no length, which becomes nullopt.
  curl_off_t longueur = -1;
  curl_easy_getinfo(transfert.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longueur);
  transfert.options.au_debut(longueur >= 0 ? std::optional<std::uint64_t>(longueur) : std::nullopt);
}

std::size_t recevoir(char* donnees, std::size_t taille, std::size_t nombre, void* utilisateur) {
  auto& transfert = *static_cast<Transfert*>(utilisateur);
  const auto longueur = taille * nombre;
  // Tested before the append, so the body never passes the cap: with 10 allowed, 8 held and 4
  // arriving, 12 > 10 refuses the piece.
  if (transfert.corps.size() + longueur > transfert.options.taille_max) {
    transfert.trop_grand = true;
    // Any count other than the piece's length makes libcurl abort the transfer with a write error;
    // `trop_grand` tells that case from a real one.
    return 0;
  }
  commencer(transfert);
  transfert.corps.insert(transfert.corps.end(), donnees, donnees + longueur);
  if (transfert.commence && transfert.options.a_chaque_morceau) transfert.options.a_chaque_morceau(longueur);
  return longueur;
}

}  // namespace

Resultat<ReponseHttps> obtenir_https(const std::string& url, const OptionsHttps& options) {
  using R = Resultat<ReponseHttps>;
  static std::once_flag initialisation;
  std::call_once(initialisation, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!url.starts_with("https://")) return R::echec("L'adresse doit être en https : " + url);

  const Possede<CURL, curl_easy_cleanup> curl(curl_easy_init());
  if (!curl) return R::echec("Le téléchargement n'a pas pu commencer.");
  Transfert transfert{curl.get(), options, {}};
  char erreur[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.fichier_ac.empty()) curl_easy_setopt(curl.get(), CURLOPT_CAINFO, options.fichier_ac.c_str());
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a threaded
  // program.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Gives up after 60 s below 1 byte per second. No total duration is set, so a slow but live
  // download may go on.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
  // Refuses early when the announced length is too large; recevoir enforces the cap when no length
  // is announced.
  curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.taille_max));
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Vestrio");
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, erreur);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &recevoir);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfert);

  const auto resultat = curl_easy_perform(curl.get());
  // Must come before the general error test, since a transfer cut by recevoir also ends with a
  // code other than CURLE_OK.
  if (transfert.trop_grand || resultat == CURLE_FILESIZE_EXCEEDED) {
    return R::echec("Le fichier téléchargé dépasse la taille permise.");
  }
  if (resultat != CURLE_OK) {
    return R::echec("Le serveur est injoignable : " + std::string(*erreur ? erreur : curl_easy_strerror(resultat)));
  }
  // An answer with an empty body never reaches recevoir, so its start is announced here.
  commencer(transfert);
  ReponseHttps reponse;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reponse.statut);
  reponse.corps = std::move(transfert.corps);
  return R::ok(std::move(reponse));
}

}  // namespace vestrio
