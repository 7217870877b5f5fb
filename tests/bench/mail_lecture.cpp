// mail_lire on hostile messages at 1×, 2× and 4× their size, read from Dovecot, and the parse
// alone (analyser_message + mail_complet) on the same bytes: the times should grow in step
// with the size. Prints figures only.

#include "mail/commandes_mail.hpp"
#include "mail/lecture_mime.hpp"
#include "mail/trousseau_mail.hpp"
#include "tests/bench/mediane.hpp"
#include "tests/mail/messages_hostiles.hpp"
#include "tests/mail/serveurs_mail.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace vestrio;
using namespace vestrio::test;

namespace {

constexpr int kTours = 5;

// Ends after a complete header line and without the blank one, so each maker can add its
// Content-Type.
const std::string kEntetes = "From: a@exemple.fr\r\nTo: banc@exemple.fr\r\nSubject: Banc\r\nMIME-Version: 1.0\r\n";

std::string styles(int facteur) {
  return kEntetes + "Content-Type: text/html\r\n\r\n" + page_de_styles(60000 * static_cast<std::size_t>(facteur));
}

// One unbroken run of ampersands, none of which starts an entity: 12,000,000 of them at factor 4.
std::string esperluettes(int facteur) {
  return kEntetes + "Content-Type: text/html\r\n\r\n<p>" +
         std::string(3'000'000 * static_cast<std::size_t>(facteur), '&') + "</p>";
}

// The nesting depth is what grows here, from 200 to 800 levels, around a single short text.
std::string imbrications(int facteur) {
  return kEntetes +
         multiparts_imbriques(200 * static_cast<std::size_t>(facteur), {"Content-Type: text/plain\r\n\r\nfond"});
}

}  // namespace

int main() {
  ProfilTemporaire profil;
  // Puts the keyring in a file of the temporary profile before the account is connected, so the
  // password stays out of the user's own keyring.
  utiliser_trousseau_fichier_pour_tests(profil.home() / "trousseau.json");
  Compte compte = compte_dovecot(nouvel_utilisateur());
  brancher_directement("banc", compte, kMotDePasseTest);
  const std::pair<const char*, std::string (*)(int)> genres[] = {{"60 000 balises style", styles},
                                                                 {"3 Mo d'esperluettes", esperluettes},
                                                                 {"200 multiparts imbriqués", imbrications}};
  // The user is new, so its INBOX numbers messages from 1 and a plain counter follows the UIDs:
  // three kinds at three sizes end at 9.
  std::uint32_t uid = 0;
  std::printf("médiane de %d tours\n", kTours);
  for (const auto& [nom, fabriquer] : genres) {
    for (int facteur : {1, 2, 4}) {
      const std::string octets = fabriquer(facteur);
      // The temporary session ends with this statement, before any timing starts.
      SessionTest(compte).deposer("INBOX", octets);
      ++uid;
      double lire = mediane_ms(kTours, [&] { mail_lire("banc", "INBOX", uid); });
      // Same bytes without the server, so the gap between the two figures is the cost of fetching.
      double analyse = mediane_ms(kTours, [&] { mail_complet(*analyser_message(octets), uid); });
      std::printf("%-26s %d×  %9zu octets   mail_lire : %8.2f ms   analyse seule : %8.2f ms\n", nom, facteur,
                  octets.size(), lire, analyse);
    }
  }
  utiliser_trousseau_fichier_pour_tests({});
  return 0;
}
