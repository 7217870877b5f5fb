// One sorting pass over 1,000 new messages in Dovecot: mail_tri_lot in batches of 100 from the
// cursor until nothing is left, as the worker does. Prints the time of the pass, of each batch, and
// the program's peak resident memory before and after it. Prints figures only.

#include "lib/base64.hpp"
#include "mail/commandes_mail.hpp"
#include "mail/trousseau_mail.hpp"
#include "tests/mail/boite_test.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vestrio;
using namespace vestrio::test;

namespace {

constexpr int kMessages = 1000;
constexpr std::uint32_t kLot = 100;

// Linux gives ru_maxrss in kilobytes, and it is a high-water mark that never goes down. The figure
// read after the pass is thus at least the one read before it, and equal figures mean that the
// pass stayed under the earlier peak.
long pic_memoire_ko() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A mix of what a firm's inbox holds: plain mails, invoices with a PDF, invitations, booking
// confirmations with JSON-LD, and photos that travel without content.
std::string message(int rang) {
  // This header block stops without the blank line that ends mail headers, because each case still
  // adds its Subject and its own content headers.
  const std::string entetes = "From: Fournisseur " + std::to_string(rang) + " <f" + std::to_string(rang) +
                              "@exemple.fr>\r\nDate: Tue, 7 Jan 2025 09:30:00 +0100\r\nMessage-ID: <m" +
                              std::to_string(rang) + "@exemple.fr>\r\nMIME-Version: 1.0\r\n";
  const std::string texte = "Content-Type: text/plain; charset=utf-8\r\n\r\n" + std::string(2000, 't');
  // Ranks 1 to 1000 spread evenly over the four remainders, so the mailbox gets 250 messages of
  // each kind.
  switch (rang % 4) {
    case 0:
      return entetes + "Subject: Votre facture " + std::to_string(rang) + "\r\n" +
             multipart(
                 "mixed",
                 {texte,
                  "Content-Type: application/pdf; name=\"facture.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                      encoder_base64("%PDF-1.7\n" + std::string(200'000, 'p'))},
                 "b");
    case 1:
      return entetes + "Subject: Invitation\r\n" +
             multipart("mixed",
                       {texte,
                        "Content-Type: text/calendar; method=REQUEST\r\n\r\nBEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"
                        "DTSTART:20250310T130000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
                       "b");
    case 2:
      return entetes +
             "Subject: Réservation\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>Merci</p>"
             "<script type=\"application/ld+json\">{\"@type\":\"FoodEstablishmentReservation\"}</script></body></html>";
    default:
      return entetes + "Subject: Photos\r\n" +
             multipart(
                 "mixed",
                 {texte, "Content-Type: image/jpeg; name=\"photo.jpg\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                             encoder_base64(std::string(300'000, 'j'))},
                 "b");
  }
}

}  // namespace

int main() {
  ProfilTemporaire profil;
  utiliser_trousseau_fichier_pour_tests(profil.home() / "trousseau.json");
  Compte compte = compte_dovecot(nouvel_utilisateur());
  brancher_directement("banc", compte, kMotDePasseTest);
  {
    // The inner block ends the depositing session before the baseline is read and the pass is
    // timed.
    SessionTest session(compte);
    for (int rang = 1; rang <= kMessages; ++rang) session.deposer("INBOX", message(rang));
  }
  // Read after the deposits, so the peak already includes the cost of building the messages.
  const long avant = pic_memoire_ko();
  std::optional<std::uint32_t> curseur;
  std::size_t lus = 0;
  std::vector<double> lots;
  const auto debut = std::chrono::steady_clock::now();
  for (;;) {
    const auto debut_lot = std::chrono::steady_clock::now();
    // Only the first call has no cursor, and it sends the start date instead. Later calls send the
    // cursor and no date.
    auto reponse =
        mail_tri_lot("banc", "INBOX", curseur, curseur ? std::nullopt : std::optional<std::string>("1-Jan-2000"), kLot);
    lots.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut_lot).count());
    if (!reponse) {
      std::printf("échec : %s\n", reponse.erreur.c_str());
      return 1;
    }
    const Json& mails = (*reponse)["mails"];
    // Leaving here keeps back() from being called on an empty list. The time of that empty batch
    // is already in lots and counts in the figures.
    if (mails.empty()) break;
    lus += mails.size();
    // The next batch starts from the uid of the last mail listed, so the pass relies on the order
    // of the list.
    curseur = mails.back()["uid"].get<std::uint32_t>();
    // Stopping on a zero remainder spares one more call that would return an empty batch.
    if ((*reponse)["reste"] == 0) break;
  }
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  std::sort(lots.begin(), lots.end());
  // Each way to this line goes through the push into lots, so back() and the middle index are
  // valid. With an even count the upper middle is taken: for 10 batches, index 5, the sixth
  // shortest.
  std::printf("passage de tri : %zu messages en %zu lots de %u, %.0f ms (lot médian %.0f ms, plus long %.0f ms)\n", lus,
              lots.size(), kLot, total, lots[lots.size() / 2], lots.back());
  std::printf("mémoire résidente maximale : %ld Ko avant le passage, %ld Ko après\n", avant, pic_memoire_ko());
  utiliser_trousseau_fichier_pour_tests({});
  return 0;
}
