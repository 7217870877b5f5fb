#pragma once

#include "lib/resultat.hpp"
#include "mail/enregistrements_mail.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vestrio {

// The settings of one mailbox's SMTP client: port 465 speaks TLS from the first byte, any other
// port requires STARTTLS; PLAIN then LOGIN; the mail time limit on every step.
struct TransportSmtp {
  Compte compte;
  std::string mot_de_passe;
  std::string nom_ehlo;
};

Resultat<TransportSmtp> transport_smtp(const Compte& compte, const std::string& mot_de_passe);

// Connection, TLS, greeting, EHLO and authentication, NOOP, QUIT. The failure is the client's
// description: its kind ("transient error (<code>)", "permanent error (<code>)", "response
// error", "internal client error", "Connection error", "network error", "tls error"), then ": "
// and the cause.
Resultat<void> tester_smtp(const TransportSmtp& transport);

// Sends one message to its envelope.
Resultat<void> envoyer_smtp(const TransportSmtp& transport, const std::string& expediteur,
                            const std::vector<std::string>& destinataires, const std::string& octets);

// The port that speaks TLS from its first byte: 465. Test setting only: another port, since
// test servers cannot all listen on 465 at once.
void definir_port_tls_implicite_pour_tests(std::uint16_t port);

// The computer's DNS host name, or [127.0.0.1] when it cannot be had.
std::string nom_ehlo_local();

}  // namespace vestrio
