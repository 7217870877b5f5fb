#pragma once

#include "mail/serveurs_mail.hpp"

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

}  // namespace vestrio::test
