#pragma once

#include "serveurs_mail.hpp"

namespace vestrio::test {

// One connected mailbox on the Dovecot instance, in a home of its own.
struct BoiteTest {
  ProfilTemporaire profil;
  std::string utilisateur = nouvel_utilisateur();
  Compte compte = compte_dovecot(utilisateur);
  std::string cle = "boutique";

  BoiteTest() { brancher_directement(cle, compte, kMotDePasseTest); }
  SessionTest session() const { return SessionTest(compte); }
};

// A small message with the given headers and text.
inline std::string message_simple(const std::string& entetes, const std::string& texte = "Bonjour\r\n") {
  return entetes + "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + texte;
}

// A multipart's Content-Type header and body from its parts (each headers + blank line + body).
inline std::string multipart(const std::string& sous_type, const std::vector<std::string>& parties,
                             const std::string& limite) {
  std::string corps = "Content-Type: multipart/" + sous_type + "; boundary=\"" + limite + "\"\r\n\r\npréambule\r\n";
  for (const auto& partie : parties) corps += "--" + limite + "\r\n" + partie + "\r\n";
  return corps + "--" + limite + "--\r\n";
}

}  // namespace vestrio::test
