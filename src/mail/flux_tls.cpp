#include "mail/flux_tls.hpp"

#include "lib/erreur_systeme.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace vestrio {

namespace {

std::mutex verrou_autorite;
std::filesystem::path autorite_test;

std::filesystem::path autorite_de_test() {
  std::lock_guard garde(verrou_autorite);
  return autorite_test;
}

// Connects with a limit of its own; the socket stays blocking afterwards.
int connecter_avec_delai(const addrinfo& adresse, std::chrono::seconds delai, int& numero) {
  int fd = ::socket(adresse.ai_family, adresse.ai_socktype | SOCK_CLOEXEC, adresse.ai_protocol);
  if (fd < 0) {
    numero = errno;
    return -1;
  }
  int drapeaux = ::fcntl(fd, F_GETFL, 0);
  ::fcntl(fd, F_SETFL, drapeaux | O_NONBLOCK);
  int retour = ::connect(fd, adresse.ai_addr, adresse.ai_addrlen);
  if (retour != 0 && errno == EINPROGRESS) {
    pollfd attente{fd, POLLOUT, 0};
    int pret = ::poll(&attente, 1, static_cast<int>(std::chrono::milliseconds(delai).count()));
    if (pret == 0) {
      numero = ETIMEDOUT;
      ::close(fd);
      return -1;
    }
    socklen_t taille = sizeof(numero);
    numero = 0;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &numero, &taille);
    retour = numero == 0 ? 0 : -1;
  } else if (retour != 0) {
    numero = errno;
  }
  if (retour != 0) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, drapeaux);
  int oui = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof(oui));
  timeval limite{static_cast<time_t>(delai.count()), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof(limite));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof(limite));
  return fd;
}

bool est_adresse_ip(const std::string& hote) {
  unsigned char tampon[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, hote.c_str(), tampon) == 1 || ::inet_pton(AF_INET6, hote.c_str(), tampon) == 1;
}

FauteFlux faute_tls(int code) {
  if (code == GNUTLS_E_PULL_ERROR || code == GNUTLS_E_PUSH_ERROR) {
    int numero = errno == EAGAIN ? ETIMEDOUT : errno;
    return {GenreFaute::Reseau, texte_erreur_systeme(numero)};
  }
  if (code == GNUTLS_E_PREMATURE_TERMINATION) return {GenreFaute::Fermee, "Connection Lost"};
  return {GenreFaute::Tls, gnutls_strerror(code)};
}

// Waits for bytes within the limit, then reads what is there.
EchecFlux remplir(Connexion& connexion) {
  char tampon[16384];
  for (;;) {
    bool en_attente = connexion.tls && gnutls_record_check_pending(connexion.tls) > 0;
    if (!en_attente) {
      pollfd attente{connexion.fd, POLLIN, 0};
      int pret = ::poll(&attente, 1, static_cast<int>(connexion.delai.count() * 1000));
      if (pret < 0 && errno == EINTR) continue;
      if (pret == 0) return FauteFlux{GenreFaute::Reseau, texte_erreur_systeme(ETIMEDOUT)};
      if (pret < 0) return FauteFlux{GenreFaute::Reseau, texte_erreur_systeme(errno)};
    }
    ssize_t lu;
    if (connexion.tls) {
      lu = gnutls_record_recv(connexion.tls, tampon, sizeof(tampon));
      // Post-handshake messages (session tickets) are consumed without application bytes.
      if (lu == GNUTLS_E_INTERRUPTED || lu == GNUTLS_E_AGAIN) continue;
      if (lu < 0) return faute_tls(static_cast<int>(lu));
    } else {
      lu = ::recv(connexion.fd, tampon, sizeof(tampon), 0);
      if (lu < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (lu < 0) return FauteFlux{GenreFaute::Reseau, texte_erreur_systeme(errno)};
    }
    if (lu == 0) return FauteFlux{GenreFaute::Fermee, "Connection Lost"};
    connexion.recu.append(tampon, static_cast<std::size_t>(lu));
    return std::nullopt;
  }
}

}  // namespace

Connexion::~Connexion() {
  if (tls) gnutls_deinit(tls);
  if (certificats) gnutls_certificate_free_credentials(certificats);
  if (fd >= 0) ::close(fd);
}

void faire_confiance_pour_tests(const std::filesystem::path& autorite) {
  std::lock_guard garde(verrou_autorite);
  autorite_test = autorite;
}

Resultat<std::unique_ptr<Connexion>> ouvrir_connexion(const std::string& hote, std::uint16_t port,
                                                      std::chrono::seconds delai) {
  using R = Resultat<std::unique_ptr<Connexion>>;
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* adresses = nullptr;
  std::string service = std::to_string(port);
  int code = ::getaddrinfo(hote.c_str(), service.c_str(), &indices, &adresses);
  if (code != 0) return R::echec(code == EAI_SYSTEM ? texte_erreur_systeme(errno) : gai_strerror(code));
  if (!adresses) return R::echec("could not resolve to any addresses");
  int numero = 0;
  int fd = -1;
  for (addrinfo* adresse = adresses; adresse && fd < 0; adresse = adresse->ai_next) {
    fd = connecter_avec_delai(*adresse, delai, numero);
  }
  ::freeaddrinfo(adresses);
  if (fd < 0) return R::echec(texte_erreur_systeme(numero));
  auto connexion = std::make_unique<Connexion>();
  connexion->fd = fd;
  connexion->hote = hote;
  connexion->delai = delai;
  return R::ok(std::move(connexion));
}

EchecFlux demarrer_tls(Connexion& connexion) {
  int code = gnutls_certificate_allocate_credentials(&connexion.certificats);
  if (code >= 0) code = gnutls_certificate_set_x509_system_trust(connexion.certificats);
  if (code >= 0) {
    auto autorite = autorite_de_test();
    if (!autorite.empty()) code = gnutls_certificate_set_x509_trust_file(connexion.certificats, autorite.c_str(), GNUTLS_X509_FMT_PEM);
  }
  if (code >= 0) code = gnutls_init(&connexion.tls, GNUTLS_CLIENT);
  if (code >= 0) code = gnutls_set_default_priority(connexion.tls);
  if (code >= 0) code = gnutls_credentials_set(connexion.tls, GNUTLS_CRD_CERTIFICATE, connexion.certificats);
  if (code >= 0 && !est_adresse_ip(connexion.hote)) {
    code = gnutls_server_name_set(connexion.tls, GNUTLS_NAME_DNS, connexion.hote.data(), connexion.hote.size());
  }
  if (code < 0) return FauteFlux{GenreFaute::Tls, gnutls_strerror(code)};
  gnutls_session_set_verify_cert(connexion.tls, connexion.hote.c_str(), 0);
  gnutls_transport_set_int(connexion.tls, connexion.fd);
  do {
    code = gnutls_handshake(connexion.tls);
  } while (code < 0 && gnutls_error_is_fatal(code) == 0 && code != GNUTLS_E_AGAIN);
  if (code == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
    gnutls_datum_t texte{};
    gnutls_certificate_verification_status_print(gnutls_session_get_verify_cert_status(connexion.tls), GNUTLS_CRT_X509, &texte, 0);
    std::string message(reinterpret_cast<const char*>(texte.data), texte.size);
    gnutls_free(texte.data);
    return FauteFlux{GenreFaute::Tls, message};
  }
  if (code < 0) {
    FauteFlux faute = faute_tls(code);
    if (faute.genre == GenreFaute::Fermee) faute = {GenreFaute::Tls, gnutls_strerror(code)};
    return faute;
  }
  return std::nullopt;
}

EchecFlux lire_ligne(Connexion& connexion, std::string& ligne) {
  std::size_t debut = 0;
  for (;;) {
    auto fin = connexion.recu.find("\r\n", debut);
    if (fin != std::string::npos) {
      ligne.assign(connexion.recu, 0, fin);
      connexion.recu.erase(0, fin + 2);
      return std::nullopt;
    }
    debut = connexion.recu.empty() ? 0 : connexion.recu.size() - 1;
    if (auto faute = remplir(connexion)) return faute;
  }
}

EchecFlux lire_octets(Connexion& connexion, std::size_t nombre, std::string& octets) {
  while (connexion.recu.size() < nombre) {
    if (auto faute = remplir(connexion)) return faute;
  }
  octets.assign(connexion.recu, 0, nombre);
  connexion.recu.erase(0, nombre);
  return std::nullopt;
}

EchecFlux ecrire(Connexion& connexion, std::string_view octets) {
  while (!octets.empty()) {
    ssize_t ecrit;
    if (connexion.tls) {
      ecrit = gnutls_record_send(connexion.tls, octets.data(), octets.size());
      if (ecrit == GNUTLS_E_INTERRUPTED) continue;
      if (ecrit == GNUTLS_E_AGAIN) return FauteFlux{GenreFaute::Reseau, texte_erreur_systeme(ETIMEDOUT)};
      if (ecrit < 0) return faute_tls(static_cast<int>(ecrit));
    } else {
      ecrit = ::send(connexion.fd, octets.data(), octets.size(), MSG_NOSIGNAL);
      if (ecrit < 0 && errno == EINTR) continue;
      if (ecrit < 0) return FauteFlux{GenreFaute::Reseau, texte_erreur_systeme(errno == EAGAIN ? ETIMEDOUT : errno)};
    }
    octets.remove_prefix(static_cast<std::size_t>(ecrit));
  }
  return std::nullopt;
}

}  // namespace vestrio
