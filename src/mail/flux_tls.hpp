#pragma once

#include "lib/descripteur.hpp"
#include "lib/resultat.hpp"

#include <libetpan/libetpan.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vestrio {

// Resolves the host and tries every address in the resolver's order (IPv6 then IPv4 for a name
// that has both); the first that connects is kept. The connection itself ends after `delai`.
// The failure is the system's or the resolver's text.
Resultat<Descripteur> ouvrir_socket(const std::string& hote, std::uint16_t port, std::chrono::seconds delai);

// The mail library's stream over a connected socket, plain or TLS. The TLS handshake sends the
// host name as server name indication, then the peer's chain is checked against the system's
// roots and the host name; the failure is the TLS layer's text. The stream owns the socket once
// made; the socket is closed on failure.
Resultat<mailstream*> ouvrir_flux_tls(Descripteur fd, const std::string& hote, std::chrono::seconds delai);
Resultat<mailstream*> ouvrir_flux_clair(Descripteur fd, std::chrono::seconds delai);

// The TLS callback that names the server (a host name, never an address literal); `hote` is
// the std::string of the host, which must outlive the handshake.
void nommer_serveur_tls(mailstream_ssl_context* contexte, void* hote);

// The chain the peer presented on a TLS stream, checked against the trusted roots and `hote`.
Resultat<void> verifier_certificats(mailstream* flux, const std::string& hote);

// After a failed read or write: true when the peer closed the connection, false when nothing
// came within the limit.
bool flux_ferme_par_le_pair(mailstream* flux);

// Keeps the last bytes received on a connection, as the mail library's logger hands them over
// (`genre` is its log type): enough to read the line that ended an answer.
void garder_fin_recue(std::string& recu, int genre, const char* octets, std::size_t taille);

// The system's text for a limit reached ("Connection timed out (os error 110)").
std::string texte_delai_depasse();

// Test setting only: a certificate authority trusted besides the system's roots (a PEM file).
void faire_confiance_pour_tests(const std::filesystem::path& autorite);

}  // namespace vestrio
