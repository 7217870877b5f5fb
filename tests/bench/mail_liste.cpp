// mail_liste on a folder of 10,000 messages, page 1 and a search, against the same IMAP exchange
// made directly with the IMAP client (connect, LOGIN, SELECT, SEARCH/FETCH, LOGOUT), as a ratio.
// Prints figures only.

#include "mail/commandes_mail.hpp"
#include "mail/trousseau_mail.hpp"
#include "tests/bench/mediane.hpp"
#include "tests/mail/serveurs_mail.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace vestrio;
using namespace vestrio::test;

namespace {

constexpr int kMessages = 10000;
constexpr int kTours = 15;

// Opens and closes a session on each call, so the raw figure also pays for connection and login. A
// failed connection throws, since timing it would give a meaningless ratio.
void echange_brut(const Compte& compte, const std::function<void(SessionImap&)>& commandes) {
  auto session = connecter_imap(compte, kMotDePasseTest);
  if (!session) throw std::runtime_error(session.erreur);
  imap_select(*session, "INBOX");
  commandes(*session);
  terminer_session(*session);
}

}  // namespace

int main() {
  ProfilTemporaire profil;
  utiliser_trousseau_fichier_pour_tests(profil.home() / "trousseau.json");
  Compte compte = compte_dovecot(nouvel_utilisateur());
  brancher_directement("banc", compte, kMotDePasseTest);
  {
    // The inner block closes this session before the timings begin.
    SessionTest session(compte);
    std::vector<std::string> lot;
    for (int i = 1; i <= kMessages; ++i) {
      // Every tenth subject contains "Facture", so the search matches 1000 of the 10,000 messages.
      std::string sujet = i % 10 == 0 ? "Facture n° " + std::to_string(i) : "Message " + std::to_string(i);
      // The remainder by 97 spreads the messages over 97 senders, numbered 0 to 96.
      lot.push_back("From: Client " + std::to_string(i % 97) + " <client" + std::to_string(i % 97) +
                    "@exemple.fr>\r\nTo: boutique@exemple.fr\r\n"
                    "Subject: " +
                    sujet + "\r\nDate: Tue, 5 Mar 2024 14:07:09 +0100\r\n\r\nCorps du message " + std::to_string(i) +
                    "\r\n");
      // Messages go in by batches of 500. Only full batches are sent, so kMessages must stay a
      // multiple of 500 or the last ones are never deposited.
      if (lot.size() == 500) {
        session.deposer_lot("INBOX", lot);
        lot.clear();
      }
    }
  }
  std::vector<std::uint32_t> uids_recherche;
  // The 40 newest matches, from 10000 down to 9610 in steps of 10. A message's number serves as
  // its UID because the mailbox is new and filled in order.
  for (int i = kMessages; i > kMessages - 400; i -= 10) uids_recherche.push_back(static_cast<std::uint32_t>(i));

  double liste = mediane_ms(kTours, [] { mail_liste("banc", "INBOX", 0, std::nullopt); });
  double liste_brut = mediane_ms(kTours, [&] {
    // The last 40 messages by sequence number, 9961 to 10000, fetched as one range.
    echange_brut(compte, [](SessionImap& session) { imap_resumes_sequence(session, kMessages - 39, kMessages); });
  });
  double recherche = mediane_ms(kTours, [] { mail_liste("banc", "INBOX", 0, std::string("Facture")); });
  double recherche_brut = mediane_ms(kTours, [&] {
    echange_brut(compte, [&](SessionImap& session) {
      // The search is run for its cost alone; the fetch below uses the list computed above.
      imap_chercher(session, "Facture");
      imap_resumes_uids(session, uids_recherche);
    });
  });
  // A call outside the timings, which supplies the result count printed below, or the error text
  // if it fails.
  auto page = mail_liste("banc", "INBOX", 0, std::string("Facture"));
  std::printf("dossier de %d messages, médiane de %d tours\n", kMessages, kTours);
  // The ratio is the program's time over the raw exchange's, so 1.00 would mean no added cost.
  std::printf("mail_liste page 0        : %8.2f ms   échange brut : %8.2f ms   rapport : %.2f\n", liste, liste_brut,
              liste / liste_brut);
  std::printf("mail_liste recherche     : %8.2f ms   échange brut : %8.2f ms   rapport : %.2f   (%s résultats)\n",
              recherche, recherche_brut, recherche / recherche_brut,
              page ? (*page)[0].dump().c_str() : page.erreur.c_str());
  utiliser_trousseau_fichier_pour_tests({});
  return 0;
}
