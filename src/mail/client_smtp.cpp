#include "mail/client_smtp.hpp"

#include "lib/possede.hpp"
#include "lib/utf8.hpp"
#include "mail/flux_tls.hpp"
#include "mail/session_imap.hpp"

#include <libetpan/libetpan.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>

namespace vestrio {

namespace {

std::atomic<std::uint16_t> port_implicite{465};

// The library would say QUIT on the way out and wait for its reply, a second time limit after
// a server that fell silent: QUIT is sent only after steps that went through.
void fermer_smtp_sans_quit(mailsmtp* smtp) {
  if (smtp->stream) {
    mailstream_close(smtp->stream);
    smtp->stream = nullptr;
  }
  mailsmtp_free(smtp);
}

// One SMTP connection: the library's session and the tail of the bytes received, from which a
// reply the library could not read is told apart from a connection that ended.
struct EtatSmtp {
  Possede<mailsmtp, fermer_smtp_sans_quit> smtp;
  std::string recu;
};
using SessionSmtp = std::unique_ptr<EtatSmtp>;

void noter_recu(mailsmtp*, int genre, const char* octets, std::size_t taille, void* contexte) {
  garder_fin_recue(static_cast<EtatSmtp*>(contexte)->recu, genre, octets, taille);
}

// The server's reply text on one line.
std::string texte_reponse(const mailsmtp& session) {
  std::string texte = session.response ? session.response : "";
  std::replace(texte.begin(), texte.end(), '\r', ' ');
  std::replace(texte.begin(), texte.end(), '\n', ' ');
  while (!texte.empty() && texte.back() == ' ') texte.pop_back();
  return utf8_avec_remplacement(texte);
}

// Whether the last whole line received is a reply line: three digits, then a space, a hyphen
// or nothing.
bool derniere_ligne_lisible(std::string_view recu) {
  auto fin = recu.rfind('\n');
  if (fin == std::string_view::npos) return true;
  std::string_view avant = recu.substr(0, fin);
  auto debut = avant.rfind('\n');
  std::string_view ligne = avant.substr(debut == std::string_view::npos ? 0 : debut + 1);
  if (ligne.ends_with('\r')) ligne.remove_suffix(1);
  bool chiffres =
      ligne.size() >= 3 && std::all_of(ligne.begin(), ligne.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
  return chiffres && (ligne.size() == 3 || ligne[3] == ' ' || ligne[3] == '-');
}

std::string faute_tls(const std::string& texte) {
  return texte == texte_delai_depasse() ? "network error: " + texte : "tls error: " + texte;
}

// The client's description of a failed step, from the library's result and the last reply.
std::string faute_smtp(const EtatSmtp& etat, int code) {
  const mailsmtp& session = *etat.smtp;
  if ((code == MAILSMTP_ERROR_STREAM || code == MAILSMTP_ERROR_UNEXPECTED_CODE) && !derniere_ligne_lisible(etat.recu)) {
    return "response error: could not parse response";
  }
  if (code == MAILSMTP_ERROR_STREAM) {
    return flux_ferme_par_le_pair(session.stream) ? "network error: connection closed by the server"
                                                  : "network error: " + texte_delai_depasse();
  }
  if (code == MAILSMTP_ERROR_SSL) return "tls error: The TLS handshake failed.";
  int reponse = session.response_code;
  std::string detail = std::to_string(reponse) + "): " + texte_reponse(session);
  if (reponse >= 400 && reponse < 500) return "transient error (" + detail;
  if (reponse >= 500 && reponse < 600) return "permanent error (" + detail;
  if (code == MAILSMTP_ERROR_UNEXPECTED_CODE) return "response error: unexpected reply " + std::to_string(reponse);
  return std::string("internal client error: ") + mailsmtp_strerror(code);
}

Resultat<void> etape(const EtatSmtp& etat, int code) {
  if (code == MAILSMTP_NO_ERROR) return Resultat<void>::ok();
  return Resultat<void>::echec(faute_smtp(etat, code));
}

// EHLO with the computer's name, or with the connection's address literal when the name is
// not one a server would take.
Resultat<void> ehlo(EtatSmtp& etat, const std::string& nom) {
  return etape(etat,
               nom.starts_with("[") ? mailesmtp_ehlo_with_ip(etat.smtp.get(), 1) : mailesmtp_ehlo(etat.smtp.get()));
}

// Opens, secures, greets and authenticates.
Resultat<SessionSmtp> ouvrir(const TransportSmtp& transport) {
  using R = Resultat<SessionSmtp>;
  const Compte& compte = transport.compte;
  const auto delai = delai_mail();
  auto fd = ouvrir_socket(compte.smtp_hote, compte.smtp_port, delai);
  if (!fd) return R::echec("Connection error: " + fd.erreur);
  bool implicite = compte.smtp_port == port_implicite.load();
  auto flux =
      implicite ? ouvrir_flux_tls(std::move(*fd), compte.smtp_hote, delai) : ouvrir_flux_clair(std::move(*fd), delai);
  if (!flux) return R::echec(faute_tls(flux.erreur));
  auto etat = std::make_unique<EtatSmtp>();
  etat->smtp.reset(mailsmtp_new(0, nullptr));
  if (!etat->smtp) {
    mailstream_close(*flux);
    return R::echec(std::string("internal client error: ") + mailsmtp_strerror(MAILSMTP_ERROR_MEMORY));
  }
  mailsmtp_set_timeout(etat->smtp.get(), delai.count());
  mailsmtp_set_logger(etat->smtp.get(), noter_recu, etat.get());
  auto debut = std::chrono::steady_clock::now();
  if (int code = mailsmtp_connect(etat->smtp.get(), *flux); code != MAILSMTP_NO_ERROR) {
    // A greeting that never came leaves no stream behind to look at: the time spent tells.
    if (code == MAILSMTP_ERROR_STREAM && etat->recu.empty() && std::chrono::steady_clock::now() - debut >= delai) {
      return R::echec("network error: " + texte_delai_depasse());
    }
    return R::echec(faute_smtp(*etat, code));
  }
  if (auto faute = ehlo(*etat, transport.nom_ehlo); !faute) return R::echec(faute.erreur);
  mailsmtp* session = etat->smtp.get();
  if (!implicite) {
    if (!(session->esmtp & MAILSMTP_ESMTP_STARTTLS))
      return R::echec("internal client error: STARTTLS is not supported by this server");
    std::string hote = compte.smtp_hote;
    if (auto faute = etape(*etat, mailsmtp_socket_starttls_with_callback(session, nommer_serveur_tls, &hote)); !faute)
      return R::echec(faute.erreur);
    if (auto faute = verifier_certificats(session->stream, compte.smtp_hote); !faute)
      return R::echec("tls error: " + faute.erreur);
    if (auto faute = ehlo(*etat, transport.nom_ehlo); !faute) return R::echec(faute.erreur);
  }
  const char* mecanisme = session->auth & MAILSMTP_AUTH_PLAIN   ? "PLAIN"
                          : session->auth & MAILSMTP_AUTH_LOGIN ? "LOGIN"
                                                                : nullptr;
  if (!mecanisme) return R::echec("internal client error: No compatible authentication mechanism was found");
  const char* utilisateur = compte.utilisateur.c_str();
  int code = mailesmtp_auth_sasl(session, mecanisme, compte.smtp_hote.c_str(), nullptr, nullptr, utilisateur,
                                 utilisateur, transport.mot_de_passe.c_str(), nullptr);
  if (auto faute = etape(*etat, code); !faute) return R::echec(faute.erreur);
  return R::ok(std::move(etat));
}

}  // namespace

void definir_port_tls_implicite_pour_tests(std::uint16_t port) { port_implicite = port; }

std::string nom_ehlo_local() {
  char nom[256] = {};
  if (::gethostname(nom, sizeof(nom) - 1) != 0 || nom[0] == '\0') return "[127.0.0.1]";
  std::string texte = nom;
  bool valide = std::all_of(texte.begin(), texte.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; });
  return valide && !texte.empty() ? texte : "[127.0.0.1]";
}

Resultat<TransportSmtp> transport_smtp(const Compte& compte, const std::string& mot_de_passe) {
  return Resultat<TransportSmtp>::ok({compte, mot_de_passe, nom_ehlo_local()});
}

Resultat<void> tester_smtp(const TransportSmtp& transport) {
  auto session = ouvrir(transport);
  if (!session) return Resultat<void>::echec(session.erreur);
  EtatSmtp& etat = **session;
  mailsmtp_noop(etat.smtp.get());
  return etape(etat, mailsmtp_quit(etat.smtp.get()));
}

Resultat<void> envoyer_smtp(const TransportSmtp& transport, const std::string& expediteur,
                            const std::vector<std::string>& destinataires, const std::string& octets) {
  auto session = ouvrir(transport);
  if (!session) return Resultat<void>::echec(session.erreur);
  EtatSmtp& etat = **session;
  if (auto faute = etape(etat, mailsmtp_mail(etat.smtp.get(), expediteur.c_str())); !faute) return faute;
  for (const std::string& destinataire : destinataires) {
    if (auto faute = etape(etat, mailsmtp_rcpt(etat.smtp.get(), destinataire.c_str())); !faute) return faute;
  }
  if (auto faute = etape(etat, mailsmtp_data(etat.smtp.get())); !faute) return faute;
  // The library ends the data with CR LF "." CR LF: a message's own final line break is not
  // sent twice.
  std::string_view corps = octets;
  if (corps.ends_with("\r\n")) corps.remove_suffix(2);
  if (auto faute = etape(etat, mailsmtp_data_message(etat.smtp.get(), corps.data(), corps.size())); !faute)
    return faute;
  mailsmtp_quit(etat.smtp.get());
  return Resultat<void>::ok();
}

}  // namespace vestrio
