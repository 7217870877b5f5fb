#include "mail/client_smtp.hpp"

#include "lib/base64.hpp"
#include "lib/utf8.hpp"
#include "mail/flux_tls.hpp"
#include "mail/session_imap.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <sstream>

namespace vestrio {

namespace {

std::atomic<std::uint16_t> port_implicite{465};

struct Reponse {
  int code = 0;
  std::vector<std::string> lignes;
  std::string texte() const {
    std::string tout;
    for (const auto& ligne : lignes) {
      if (!tout.empty()) tout += " ";
      tout += ligne;
    }
    return tout;
  }
};

std::string genre_flux(const FauteFlux& faute) {
  if (faute.genre == GenreFaute::Tls) return "tls error: " + faute.texte;
  if (faute.genre == GenreFaute::Fermee) return "network error: connection closed by the server";
  return "network error: " + faute.texte;
}

struct SessionSmtp {
  std::unique_ptr<Connexion> connexion;
  std::vector<std::string> extensions;

  Resultat<Reponse> lire() {
    Reponse reponse;
    std::string ligne;
    for (;;) {
      if (auto faute = lire_ligne(*connexion, ligne)) return Resultat<Reponse>::echec(genre_flux(*faute));
      if (ligne.size() < 3 || !std::all_of(ligne.begin(), ligne.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) ||
          (ligne.size() > 3 && ligne[3] != ' ' && ligne[3] != '-')) {
        return Resultat<Reponse>::echec("response error: could not parse response");
      }
      reponse.code = std::stoi(ligne.substr(0, 3));
      reponse.lignes.push_back(ligne.size() > 4 ? utf8_avec_remplacement(ligne.substr(4)) : std::string());
      if (ligne.size() == 3 || ligne[3] == ' ') return Resultat<Reponse>::ok(std::move(reponse));
    }
  }

  // One command and its reply, which must be in the 2xx or 3xx range.
  Resultat<Reponse> commande(const std::string& ligne) {
    if (auto faute = ecrire(*connexion, ligne + "\r\n")) return Resultat<Reponse>::echec(genre_flux(*faute));
    return attendre();
  }

  Resultat<Reponse> attendre() {
    auto reponse = lire();
    if (!reponse) return reponse;
    int code = reponse->code;
    std::string detail = std::to_string(code) + "): " + reponse->texte();
    if (code >= 400 && code < 500) return Resultat<Reponse>::echec("transient error (" + detail);
    if (code >= 500) return Resultat<Reponse>::echec("permanent error (" + detail);
    if (code < 200) return Resultat<Reponse>::echec("response error: unexpected reply " + std::to_string(code));
    return reponse;
  }

  Echec ehlo(const std::string& nom) {
    auto reponse = commande("EHLO " + nom);
    if (!reponse) return reponse.erreur;
    extensions.clear();
    for (std::size_t i = 1; i < reponse->lignes.size(); ++i) {
      std::string ligne = reponse->lignes[i];
      for (char& c : ligne) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      extensions.push_back(ligne);
    }
    return std::nullopt;
  }

  bool annonce(const std::string& mot) const {
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& ligne) {
      return ligne == mot || ligne.starts_with(mot + " ");
    });
  }

  bool mecanisme(const std::string& nom) const {
    for (const std::string& ligne : extensions) {
      if (!ligne.starts_with("AUTH")) continue;
      std::istringstream mots(ligne.substr(5));
      std::string mot;
      while (mots >> mot) {
        if (mot == nom) return true;
      }
    }
    return false;
  }
};

// Opens, secures, greets and authenticates.
Resultat<SessionSmtp> ouvrir(const TransportSmtp& transport) {
  using R = Resultat<SessionSmtp>;
  const Compte& compte = transport.compte;
  auto connexion = ouvrir_connexion(compte.smtp_hote, compte.smtp_port, delai_mail());
  if (!connexion) return R::echec("Connection error: " + connexion.erreur);
  SessionSmtp session{std::move(*connexion), {}};
  bool implicite = compte.smtp_port == port_implicite.load();
  if (implicite) {
    if (auto faute = demarrer_tls(*session.connexion)) return R::echec(genre_flux(*faute));
  }
  if (auto accueil = session.attendre(); !accueil) return R::echec(accueil.erreur);
  if (auto faute = session.ehlo(transport.nom_ehlo)) return R::echec(*faute);
  if (!implicite) {
    if (!session.annonce("STARTTLS")) return R::echec("internal client error: STARTTLS is not supported by this server");
    if (auto reponse = session.commande("STARTTLS"); !reponse) return R::echec(reponse.erreur);
    if (auto faute = demarrer_tls(*session.connexion)) return R::echec(genre_flux(*faute));
    if (auto faute = session.ehlo(transport.nom_ehlo)) return R::echec(*faute);
  }
  const std::string& utilisateur = compte.utilisateur;
  if (session.mecanisme("PLAIN")) {
    std::string jeton = std::string(1, '\0') + utilisateur + std::string(1, '\0') + transport.mot_de_passe;
    if (auto reponse = session.commande("AUTH PLAIN " + encoder_base64(jeton)); !reponse) return R::echec(reponse.erreur);
  } else if (session.mecanisme("LOGIN")) {
    for (const std::string* etape : {static_cast<const std::string*>(nullptr), &utilisateur, &transport.mot_de_passe}) {
      auto reponse = session.commande(etape ? encoder_base64(*etape) : std::string("AUTH LOGIN"));
      if (!reponse) return R::echec(reponse.erreur);
    }
  } else {
    return R::echec("internal client error: No compatible authentication mechanism was found");
  }
  return R::ok(std::move(session));
}

std::string points_doubles(const std::string& octets) {
  std::string sortie;
  sortie.reserve(octets.size() + 64);
  bool debut_ligne = true;
  for (char c : octets) {
    if (debut_ligne && c == '.') sortie += '.';
    sortie += c;
    debut_ligne = c == '\n';
  }
  if (!sortie.ends_with("\r\n")) sortie += "\r\n";
  return sortie + ".\r\n";
}

}  // namespace

void definir_port_tls_implicite_pour_tests(std::uint16_t port) { port_implicite = port; }

std::string nom_ehlo_local() {
  char nom[256] = {};
  if (::gethostname(nom, sizeof(nom) - 1) != 0 || nom[0] == '\0') return "[127.0.0.1]";
  std::string texte = nom;
  bool valide = std::all_of(texte.begin(), texte.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
  return valide && !texte.empty() ? texte : "[127.0.0.1]";
}

Resultat<TransportSmtp> transport_smtp(const Compte& compte, const std::string& mot_de_passe) {
  return Resultat<TransportSmtp>::ok({compte, mot_de_passe, nom_ehlo_local()});
}

Echec tester_smtp(const TransportSmtp& transport) {
  auto session = ouvrir(transport);
  if (!session) return session.erreur;
  session->commande("NOOP");
  if (auto reponse = session->commande("QUIT"); !reponse) return reponse.erreur;
  return std::nullopt;
}

Echec envoyer_smtp(const TransportSmtp& transport, const std::string& expediteur,
                   const std::vector<std::string>& destinataires, const std::string& octets) {
  auto session = ouvrir(transport);
  if (!session) return session.erreur;
  if (auto reponse = session->commande("MAIL FROM:<" + expediteur + ">"); !reponse) return reponse.erreur;
  for (const std::string& destinataire : destinataires) {
    if (auto reponse = session->commande("RCPT TO:<" + destinataire + ">"); !reponse) return reponse.erreur;
  }
  if (auto reponse = session->commande("DATA"); !reponse) return reponse.erreur;
  if (auto faute = ecrire(*session->connexion, points_doubles(octets))) return genre_flux(*faute);
  if (auto reponse = session->attendre(); !reponse) return reponse.erreur;
  session->commande("QUIT");
  return std::nullopt;
}

}  // namespace vestrio
