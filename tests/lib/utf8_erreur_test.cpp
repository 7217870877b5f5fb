/*
 * Checks the text made from system error codes and the UTF-8 helpers that validate a string or
 * shorten it without splitting a character.
 */
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace vestrio {
namespace {

TEST(ErreurSysteme, MessageDuSystemeEtNumero) {
  EXPECT_EQ(texte_erreur_systeme(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(texte_erreur_systeme(std::make_error_code(std::errc::permission_denied)),
            "Permission denied (os error 13)");
}

TEST(Utf8, Validite) {
  struct Cas {
    std::string texte;
    bool valide;
  };
  // The refused texts are an overlong slash, a surrogate (U+D800), a truncated character and a
  // value past U+10FFFF.
  for (const Cas& cas : {Cas{"abc", true}, Cas{"é€𝄞", true}, Cas{"\xC0\xAF", false}, Cas{"\xED\xA0\x80", false},
                         Cas{"\xE2\x82", false}, Cas{"\xF4\x90\x80\x80", false}, Cas{"", true}}) {
    EXPECT_EQ(est_utf8_valide(cas.texte), cas.valide) << cas.texte;
  }
}

TEST(Utf8, PremiersCaracteresCompteLesPointsDeCode) {
  EXPECT_EQ(premiers_caracteres("héllo", 2), "hé");
  EXPECT_EQ(premiers_caracteres("€€€", 2), "€€");
  EXPECT_EQ(premiers_caracteres("ab", 5), "ab");
}

TEST(Utf8, DebutCoupeSurUneFrontiereDeCaractere) {
  struct Cas {
    std::string texte;
    std::size_t octets;
    std::string attendu;
  };
  // The limit is in bytes and rounds down: `€` takes three, so `a€b` cut at 4 keeps `a€`, while
  // `a𝄞` cut at 4 falls inside the last character and keeps `a`.
  for (const Cas& cas : {Cas{"abcé", 4, "abc"}, Cas{"abcé", 5, "abcé"}, Cas{"abcé", 9, "abcé"}, Cas{"€", 2, ""},
                         Cas{"a€b", 4, "a€"}, Cas{"a𝄞", 4, "a"}, Cas{"a𝄞", 5, "a𝄞"}, Cas{"", 0, ""}}) {
    EXPECT_EQ(debut_utf8(cas.texte, cas.octets), cas.attendu) << cas.texte << " " << cas.octets;
  }
}

}  // namespace
}  // namespace vestrio
