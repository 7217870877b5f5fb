#pragma once

#include "mail/resultat.hpp"

#include <gnutls/gnutls.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vestrio {

// One stream connection to a mail server: plain first, then TLS with the certificate chain
// checked against the system's roots and the host name (sent too as server name indication).
struct Connexion {
  int fd = -1;
  gnutls_session_t tls = nullptr;
  gnutls_certificate_credentials_t certificats = nullptr;
  std::string hote;
  std::chrono::seconds delai{30};
  std::string recu;  // bytes received and not yet consumed
  Connexion() = default;
  Connexion(const Connexion&) = delete;
  Connexion& operator=(const Connexion&) = delete;
  ~Connexion();
};

enum class GenreFaute { Reseau, Fermee, Tls };

struct FauteFlux {
  GenreFaute genre;
  std::string texte;
};
using EchecFlux = std::optional<FauteFlux>;

// Resolves the host and tries every address in the resolver's order; the first that connects is
// kept. Reads, writes and the connection itself each end after `delai`.
Resultat<std::unique_ptr<Connexion>> ouvrir_connexion(const std::string& hote, std::uint16_t port,
                                                      std::chrono::seconds delai);

// The TLS handshake on an open connection, with verification of chain and host name.
EchecFlux demarrer_tls(Connexion& connexion);

// One line without its CR LF; the bytes of a literal; raw writes.
EchecFlux lire_ligne(Connexion& connexion, std::string& ligne);
EchecFlux lire_octets(Connexion& connexion, std::size_t nombre, std::string& octets);
EchecFlux ecrire(Connexion& connexion, std::string_view octets);

// Test setting only: a certificate authority trusted besides the system's roots (a PEM file).
void faire_confiance_pour_tests(const std::filesystem::path& autorite);

}  // namespace vestrio
