/*
 * Runs the engine's sign-in in a pseudo-terminal and relays it to the interface. claude_connexion
 * starts the child, stores a writer in the shared state and detaches a reader thread, which turns
 * the output into events for the address, the code prompt and the end. claude_code later sends the
 * user's code through the stored writer. The lock in the state guards which writer is current,
 * while the writer's atomic flag lets the reader thread report the end of output without taking
 * that lock.
 */
#include "creation/connexion.hpp"

#include "creation/outil_moteur.hpp"
#include "creation/processus.hpp"
#include "lib/blancs.hpp"
#include "lib/dossiers.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vestrio {
namespace {

// A child that wraps its lines at the terminal width would break a long address in a narrow
// window, and adresse_connexion takes a line break as the end of the address.
constexpr unsigned short kColonnes = 1000;
constexpr unsigned short kLignes = 50;
constexpr std::size_t kTailleLecture = 4096;
constexpr std::size_t kLongueurAdresseMinimale = 31;

// Tells whether a white space character starts at position, which must lie inside the text, and
// gives its size in bytes. When the answer is false, longueur stays 1, so the caller moves on byte
// by byte.
bool blanc_unicode(std::string_view texte, std::size_t position, std::size_t& longueur) {
  const auto c = static_cast<unsigned char>(texte[position]);
  longueur = 1;
  if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
  const auto suit = [&](std::string_view motif) { return texte.substr(position, motif.size()) == motif; };
  for (std::string_view motif : {"\xC2\x85", "\xC2\xA0"}) {
    if (suit(motif)) return (longueur = 2), true;
  }
  for (std::string_view motif :
       {"\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"}) {
    if (suit(motif)) return (longueur = 3), true;
  }
  // A run of eleven consecutive three-byte spaces, tested as a range on the last byte. The size
  // check keeps a sequence cut at the end of the text from being read past.
  if (suit("\xE2\x80") && position + 2 < texte.size()) {
    const auto d = static_cast<unsigned char>(texte[position + 2]);
    if (d >= 0x80 && d <= 0x8A) return (longueur = 3), true;
  }
  return false;
}

// Ignores case for ASCII letters only and matches inside words too: "Code:" and "decode" both
// count.
bool contient_code(std::string texte) {
  std::transform(texte.begin(), texte.end(), texte.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return texte.find("code") != std::string::npos;
}

// Called from the detached reader thread, where an escaping exception would end the whole process.
void emettre(const PoigneeApplication& application, std::string_view evenement, const Json& charge) {
  if (!application.emettre) return;
  try {
    application.emettre(evenement, charge);
  } catch (...) {
    // A failure to send is ignored.
  }
}

// Owns the reading descriptor and the duty to reap the child. The address and code events are each
// sent at most once, and the end event comes last.
void lecture_connexion(pid_t pid, Descripteur terminal, std::shared_ptr<EcrivainTerminal> ecrivain,
                       PoigneeApplication application) {
  std::string recu;
  bool adresse_envoyee = false;
  bool code_signale = false;
  char tampon[kTailleLecture];
  for (;;) {
    const ssize_t lu = ::read(terminal.fd(), tampon, sizeof tampon);
    if (lu < 0 && errno == EINTR) continue;
    // On Linux, reading the master side fails with EIO once the child's side is closed, so an
    // error is treated as the ordinary end of output.
    if (lu <= 0) break;
    recu += utf8_avec_remplacement(std::string_view(tampon, static_cast<std::size_t>(lu)));
    // The whole text is cleaned again after each read because an escape sequence may be split
    // between reads. With "\x1b[3" then "1m", cleaning the second piece alone would leave "1m" in
    // the text.
    const std::string propre = nettoyer_terminal(recu);
    if (!adresse_envoyee) {
      if (auto adresse = adresse_connexion(propre, false)) {
        emettre(application, "claude-login-url", Json(*adresse));
        adresse_envoyee = true;
      }
    }
    if (!code_signale && contient_code(propre)) {
      emettre(application, "claude-login-code", Json(nullptr));
      code_signale = true;
    }
  }
  // Set before waiting for the child, so claude_code already refuses to write while the exit is
  // pending.
  ecrivain->raccroche = true;
  if (!adresse_envoyee) {
    // No more output can come, so an address that runs up to the very end is now accepted as
    // complete.
    if (auto adresse = adresse_connexion(nettoyer_terminal(recu), true))
      emettre(application, "claude-login-url", Json(*adresse));
  }
  const auto code = attendre_enfant(pid);
  emettre(application, "claude-login-fin", Json(code == 0));
}

}  // namespace

std::optional<std::string> adresse_connexion(std::string_view texte, bool termine) {
  std::size_t debut = 0;
  const auto examiner = [&](std::size_t fin) -> std::optional<std::string> {
    const std::string_view morceau = texte.substr(debut, fin - debut);
    if (morceau.size() >= kLongueurAdresseMinimale && morceau.starts_with("https://")) return std::string(morceau);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < texte.size();) {
    std::size_t longueur = 1;
    if (blanc_unicode(texte, i, longueur)) {
      if (auto trouve = examiner(i)) return trouve;
      debut = i + longueur;
    }
    i += longueur;
  }
  return termine ? examiner(texte.size()) : std::nullopt;
}

// Works in one pass over the bytes: "\x1b[31mOK\x1b[0m\r\n" becomes "OK\n". A sequence cut off at
// the end of the text is dropped, since the index then moves to or past the end and the loop
// stops.
std::string nettoyer_terminal(std::string_view texte) {
  std::string propre;
  propre.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const char c = texte[i];
    if (c == '\r') {
      ++i;
    } else if (c == '\x1b') {
      if (i + 1 >= texte.size()) {
        ++i;
      } else if (texte[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < texte.size() && !(texte[j] >= 0x40 && texte[j] <= 0x7E)) ++j;
        i = j + 1;
      } else if (texte[i + 1] == ']') {
        std::size_t j = i + 2;
        while (j < texte.size() && texte[j] != '\x07' && texte[j] != '\x1b') ++j;
        // BEL is one byte to skip; the ESC form takes two, the ESC and the character after it.
        i = j < texte.size() && texte[j] == '\x1b' ? j + 2 : j + 1;
      } else {
        i += 2;
      }
    } else {
      propre.push_back(c);
      ++i;
    }
  }
  return propre;
}

// Returns as soon as the reader thread is running; the outcome of the sign-in arrives later as the
// "claude-login-fin" event. Once the child has started, each failure path must kill and reap it,
// or it would stay behind with nobody following it.
ReponseCommande claude_connexion(Etat& etat, PoigneeApplication application) {
  const auto claude = trouver_claude();
  if (!claude) return ReponseCommande::echec("Claude n'est pas installé sur cet ordinateur.");
  auto commande = commande_outil(*claude);
  commande.arguments = {"auth", "login"};
  commande.definir("TERM", "xterm-256color");
  if (const auto profil = dossier_profil()) commande.dossier = *profil;

  // The terminal is close-on-exec from its birth: no child started meanwhile on another thread
  // inherits it.
  const int maitre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (maitre < 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  Descripteur lecteur(maitre);
  char secondaire[128];
  // The child's side can be opened only after grantpt and unlockpt. ptsname_r fills a local
  // buffer, so calls on other threads cannot overwrite the name.
  if (::grantpt(maitre) != 0 || ::unlockpt(maitre) != 0 || ::ptsname_r(maitre, secondaire, sizeof secondaire) != 0) {
    return ReponseCommande::echec(texte_erreur_systeme(errno));
  }
  winsize taille{};
  taille.ws_col = kColonnes;
  taille.ws_row = kLignes;
  // Set before the child starts, so the first size it asks for is already this one.
  if (::ioctl(maitre, TIOCSWINSZ, &taille) != 0) return ReponseCommande::echec(texte_erreur_systeme(errno));
  const auto enfant = demarrer_dans_terminal(commande, secondaire);
  if (!enfant) return ReponseCommande::echec("Impossible de lancer le moteur de création : " + enfant.erreur);
  const pid_t pid = *enfant;
  // Reader and writer each own a descriptor for the same terminal, so either can be closed without
  // invalidating the other's number.
  const int copie = ::fcntl(maitre, F_DUPFD_CLOEXEC, 0);
  if (copie < 0) {
    // Saved first because the kill and the wait may change errno.
    const int numero = errno;
    ::kill(pid, SIGKILL);
    attendre_enfant(pid);
    return ReponseCommande::echec(texte_erreur_systeme(numero));
  }
  auto ecrivain = std::make_shared<EcrivainTerminal>();
  ecrivain->terminal = Descripteur(copie);
  {
    // The earlier sign-in's writer is closed now, though its reader still follows its terminal.
    std::lock_guard garde(etat.terminal_connexion->verrou);
    if (auto& ancien = etat.terminal_connexion->valeur) ancien->terminal.fermer();
    etat.terminal_connexion->valeur = ecrivain;
  }
  try {
    std::thread(lecture_connexion, pid, std::move(lecteur), ecrivain, application).detach();
  } catch (const std::system_error& erreur) {
    ::kill(pid, SIGKILL);
    attendre_enfant(pid);
    // The writer is already stored in the shared state, so it is marked as hung up: a later
    // claude_code then gets an error instead of writing to a dead child.
    ecrivain->raccroche = true;
    return ReponseCommande::echec(std::string("Impossible de lancer le moteur de création : ") + erreur.what());
  }
  return ReponseCommande::ok(nullptr);
}

ReponseCommande claude_code(Etat& etat, const std::string& code) {
  // Held through both writes and the pause, so two codes cannot interleave and a new sign-in
  // cannot close the writer halfway.
  std::lock_guard garde(etat.terminal_connexion->verrou);
  const auto& ecrivain = etat.terminal_connexion->valeur;
  if (!ecrivain) return ReponseCommande::echec("Relance la connexion : elle a expiré.");
  const auto ecrire = [&](std::string_view octets) -> std::optional<std::string> {
    if (ecrivain->raccroche) return texte_erreur_systeme(EIO);
    while (!octets.empty()) {
      const ssize_t ecrit = ::write(ecrivain->terminal.fd(), octets.data(), octets.size());
      if (ecrit < 0 && errno == EINTR) continue;
      if (ecrit < 0) return texte_erreur_systeme(errno);
      // write may accept only part of the bytes; the loop goes on with the rest.
      octets.remove_prefix(static_cast<std::size_t>(ecrit));
    }
    return std::nullopt;
  };
  // Trimming keeps a line break pasted with the code from acting as an early Enter.
  if (auto echec = ecrire(rogner_blancs(code))) return ReponseCommande::echec(*echec);
  std::this_thread::sleep_for(std::chrono::milliseconds(kPauseCodeMs));
  // Checks the hang-up flag again, so a child whose output ended during the pause gives an error
  // rather than ok.
  if (auto echec = ecrire("\r")) return ReponseCommande::echec(*echec);
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
