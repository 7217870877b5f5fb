/*
 * Opens a connection to a mail server in two steps: a TCP socket is connected under a time limit,
 * then handed to a mailstream, either plain or TLS. On the TLS path the handshake comes first and
 * the certificate check second, and a stream that fails the check is closed before the caller sees
 * it. The descriptor moves from one step to the next, so its ownership is clear at each point. The
 * extra test authority is shared state, guarded by a mutex.
 */
#include "mail/flux_tls.hpp"

#include "lib/erreur_systeme.hpp"
#include "lib/possede.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

namespace vestrio {

namespace {

std::mutex verrou_autorite;
std::filesystem::path autorite_test;

std::filesystem::path autorite_de_test() {
  std::lock_guard garde(verrou_autorite);
  return autorite_test;
}

// Connects with a limit of its own; the socket stays blocking afterwards. Empty on failure, with
// the error's number in `numero`.
Descripteur connecter_avec_delai(const addrinfo& adresse, std::chrono::seconds delai, int& numero) {
  Descripteur fd(::socket(adresse.ai_family, adresse.ai_socktype | SOCK_CLOEXEC, adresse.ai_protocol));
  if (!fd) {
    numero = errno;
    return fd;
  }
  // The flags are kept so that blocking mode can be put back once connected. A non-blocking
  // connect returns at once and leaves the waiting to poll.
  int drapeaux = ::fcntl(fd.fd(), F_GETFL, 0);
  ::fcntl(fd.fd(), F_SETFL, drapeaux | O_NONBLOCK);
  int retour = ::connect(fd.fd(), adresse.ai_addr, adresse.ai_addrlen);
  if (retour != 0 && errno == EINPROGRESS) {
    pollfd attente{fd.fd(), POLLOUT, 0};
    int pret = ::poll(&attente, 1, static_cast<int>(std::chrono::milliseconds(delai).count()));
    if (pret == 0) {
      numero = ETIMEDOUT;
      return Descripteur();
    }
    // Writable means the attempt has ended, not that it worked: SO_ERROR holds its outcome, 0 for
    // success.
    socklen_t taille = sizeof(numero);
    numero = 0;
    ::getsockopt(fd.fd(), SOL_SOCKET, SO_ERROR, &numero, &taille);
    retour = numero == 0 ? 0 : -1;
  } else if (retour != 0) {
    numero = errno;
  }
  if (retour != 0) return Descripteur();
  ::fcntl(fd.fd(), F_SETFL, drapeaux);
  // Without TCP_NODELAY the kernel may hold back a short command until earlier data is
  // acknowledged.
  int oui = 1;
  ::setsockopt(fd.fd(), IPPROTO_TCP, TCP_NODELAY, &oui, sizeof(oui));
  return fd;
}

// A write on a socket the peer has reset raises SIGPIPE, which ends the process unless handled;
// the mail library writes without asking the system not to. Mail connections take the error
// instead, unless the program already set a handler of its own.
void ignorer_sigpipe() {
  static std::once_flag une_fois;
  std::call_once(une_fois, [] {
    struct sigaction actuelle {};
    if (::sigaction(SIGPIPE, nullptr, &actuelle) == 0 && actuelle.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
  });
}

bool est_adresse_ip(const std::string& hote) {
  unsigned char tampon[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, hote.c_str(), tampon) == 1 || ::inet_pton(AF_INET6, hote.c_str(), tampon) == 1;
}

// The 1 also frees the authorities loaded into the list.
void liberer_confiance(gnutls_x509_trust_list_st* liste) { gnutls_x509_trust_list_deinit(liste, 1); }
// gnutls_free is a function pointer variable, which can't be a template argument, hence this
// wrapper.
void liberer_texte_gnutls(unsigned char* texte) { gnutls_free(texte); }

using ListeConfiance = Possede<gnutls_x509_trust_list_st, liberer_confiance>;
using Certificat = Possede<gnutls_x509_crt_int, gnutls_x509_crt_deinit>;
using ChaineFlux = Possede<carray, mailstream_certificate_chain_free>;
using TexteGnutls = Possede<unsigned char, liberer_texte_gnutls>;

}  // namespace

void faire_confiance_pour_tests(const std::filesystem::path& autorite) {
  std::lock_guard garde(verrou_autorite);
  autorite_test = autorite;
}

Resultat<Descripteur> ouvrir_socket(const std::string& hote, std::uint16_t port, std::chrono::seconds delai) {
  ignorer_sigpipe();
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* brutes = nullptr;
  std::string service = std::to_string(port);
  int code = ::getaddrinfo(hote.c_str(), service.c_str(), &indices, &brutes);
  using R = Resultat<Descripteur>;
  if (code != 0) return R::echec(code == EAI_SYSTEM ? texte_erreur_systeme(errno) : gai_strerror(code));
  const Possede<addrinfo, ::freeaddrinfo> adresses(brutes);
  if (!adresses) return R::echec("could not resolve to any addresses");
  int numero = 0;
  Descripteur fd;
  // The limit applies to each address in turn: with 10 seconds and two silent addresses, the call
  // can wait 20. If none connects, the last attempt's error is reported.
  for (addrinfo* adresse = adresses.get(); adresse && !fd; adresse = adresse->ai_next) {
    fd = connecter_avec_delai(*adresse, delai, numero);
  }
  if (!fd) return R::echec(texte_erreur_systeme(numero));
  return R::ok(std::move(fd));
}

void nommer_serveur_tls(mailstream_ssl_context* contexte, void* hote) {
  auto& nom = *static_cast<std::string*>(hote);
  if (!est_adresse_ip(nom)) mailstream_ssl_set_server_name(contexte, nom.data());
}

Resultat<mailstream*> ouvrir_flux_tls(Descripteur fd, const std::string& hote, std::chrono::seconds delai) {
  using R = Resultat<mailstream*>;
  // The callback gets a pointer to this copy, which lives until the handshake call has returned.
  std::string nom = hote;
  auto debut = std::chrono::steady_clock::now();
  mailstream* flux = mailstream_ssl_open_with_callback_timeout(fd.fd(), delai.count(), nommer_serveur_tls, &nom);
  if (!flux) {
    // The library says only that the handshake failed: a peer that stayed silent until the
    // limit is told apart from one that answered something else than TLS.
    if (std::chrono::steady_clock::now() - debut >= delai) return R::echec(texte_delai_depasse());
    return R::echec("The TLS handshake failed.");
  }
  // The stream owns the socket from here on.
  fd.ceder();
  // The stream already owns the socket, so closing the stream is enough on a refusal; had `fd`
  // kept it, it would be closed twice.
  if (auto faute = verifier_certificats(flux, hote); !faute) {
    mailstream_close(flux);
    return R::echec(faute.erreur);
  }
  return R::ok(flux);
}

Resultat<mailstream*> ouvrir_flux_clair(Descripteur fd, std::chrono::seconds delai) {
  mailstream* flux = mailstream_socket_open_timeout(fd.fd(), delai.count());
  if (!flux) return Resultat<mailstream*>::echec(texte_erreur_systeme(ENOMEM));
  fd.ceder();
  return Resultat<mailstream*>::ok(flux);
}

Resultat<void> verifier_certificats(mailstream* flux, const std::string& hote) {
  const ChaineFlux presentee(mailstream_get_certificate_chain(flux));
  if (!presentee || carray_count(presentee.get()) == 0) return Resultat<void>::echec("No certificate was found.");
  // `certificats` owns the handles and `chaine` is the plain array GnuTLS reads, in the order the
  // peer sent them.
  std::vector<Certificat> certificats;
  std::vector<gnutls_x509_crt_t> chaine;
  for (unsigned i = 0; i < carray_count(presentee.get()); ++i) {
    auto* der = static_cast<MMAPString*>(carray_get(presentee.get(), i));
    gnutls_datum_t donnees{reinterpret_cast<unsigned char*>(der->str), static_cast<unsigned>(der->len)};
    gnutls_x509_crt_t certificat = nullptr;
    int code = gnutls_x509_crt_init(&certificat);
    if (code < 0) return Resultat<void>::echec(std::string(gnutls_strerror(code)));
    // Owned before the import, so a certificate that doesn't parse is freed on the early return
    // too.
    certificats.emplace_back(certificat);
    chaine.push_back(certificat);
    code = gnutls_x509_crt_import(certificat, &donnees, GNUTLS_X509_FMT_DER);
    if (code < 0) return Resultat<void>::echec(std::string(gnutls_strerror(code)));
  }
  gnutls_x509_trust_list_t brute = nullptr;
  int code = gnutls_x509_trust_list_init(&brute, 0);
  const ListeConfiance confiance(brute);
  // The loading calls return a count of certificates or a negative error, so the tests look at the
  // sign. After a failure the later loads are skipped and the first error is reported.
  if (code >= 0) code = gnutls_x509_trust_list_add_system_trust(confiance.get(), 0, 0);
  auto autorite = autorite_de_test();
  if (code >= 0 && !autorite.empty()) {
    code = gnutls_x509_trust_list_add_trust_file(confiance.get(), autorite.c_str(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
  }
  if (code < 0) return Resultat<void>::echec(std::string(gnutls_strerror(code)));
  // A size of 0 tells GnuTLS that the data ends at its NUL. Besides the host name, the key purpose
  // requires a certificate meant for servers.
  gnutls_typed_vdata_st attendus[] = {
      {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(const_cast<char*>(hote.c_str())), 0},
      {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
  };
  unsigned statut = 0;
  // `code` tells whether the check could run and `statut` what it found: a wrong host name leaves
  // `code` at 0 and sets a bit in `statut`.
  code = gnutls_x509_trust_list_verify_crt2(confiance.get(), chaine.data(), static_cast<unsigned>(chaine.size()),
                                            attendus, 2, 0, &statut, nullptr);
  if (code < 0) return Resultat<void>::echec(std::string(gnutls_strerror(code)));
  if (statut == 0) return Resultat<void>::ok();
  gnutls_datum_t brut{};
  gnutls_certificate_verification_status_print(statut, GNUTLS_CRT_X509, &brut, 0);
  const TexteGnutls texte(brut.data);
  return Resultat<void>::echec(std::string(reinterpret_cast<const char*>(texte.get()), brut.size));
}

bool flux_ferme_par_le_pair(mailstream* flux) {
  if (!flux) return true;
  int fd = mailstream_low_get_fd(mailstream_get_low(flux));
  if (fd < 0) return true;
  // Poll doesn't wait here. After a failed read, a closed connection shows as readable, while 0
  // means a silent peer.
  pollfd etat{fd, POLLIN, 0};
  return ::poll(&etat, 1, 0) != 0;
}

void garder_fin_recue(std::string& recu, int genre, const char* octets, std::size_t taille) {
  constexpr std::size_t kGardee = 16 * 1024;
  if (genre != MAILSTREAM_LOG_TYPE_DATA_RECEIVED) return;
  recu.append(octets, taille);
  // Trimming starts past 64 KiB and leaves 16 KiB, which avoids shifting bytes at each call:
  // 66,000 bytes lose the first 49,616 and 16,384 remain.
  if (recu.size() > 4 * kGardee) recu.erase(0, recu.size() - kGardee);
}

std::string texte_delai_depasse() { return texte_erreur_systeme(ETIMEDOUT); }

}  // namespace vestrio
