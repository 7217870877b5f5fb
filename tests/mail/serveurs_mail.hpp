#pragma once

// Real mail servers on 127.0.0.1 for the mail tests: Dovecot (IMAP over TLS), the aiosmtpd sink
// and the scripted IMAP server, each started once per test program on first use and stopped at
// its end. The test certificate authority is trusted through the TLS layer's test setting.

#include "../outils/environnement.hpp"
#include "lib/dossiers.hpp"
#include "mail/compte_mail.hpp"
#include "mail/flux_tls.hpp"
#include "mail/resume_mail.hpp"
#include "mail/session_imap.hpp"
#include "mail/trousseau_mail.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vestrio::test {

inline const std::string kMotDePasseTest =
    "p\"w\\s\xC3\xA9"
    "cret";
// The folder of this file, which holds the server scripts (benchmarks include it too).
inline const std::string kSourcesMail = std::filesystem::path(__FILE__).parent_path().string();

inline std::string lire_tout(const std::filesystem::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::stringstream tampon;
  tampon << flux.rdbuf();
  return tampon.str();
}

inline void ecrire_tout(const std::filesystem::path& chemin, const std::string& texte) {
  std::ofstream flux(chemin, std::ios::binary);
  flux << texte;
}

// Binds the socket to a free port of 127.0.0.1 and gives that port.
inline std::uint16_t lier_port_local(int fd) {
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse));
  socklen_t taille = sizeof(adresse);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &taille);
  return ntohs(adresse.sin_port);
}

inline std::uint16_t port_libre() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const std::uint16_t port = lier_port_local(fd);
  ::close(fd);
  return port;
}

inline bool port_ouvert(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(port);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ouvert = ::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)) == 0;
  ::close(fd);
  return ouvert;
}

// A child process, ended (with its group) when the object goes.
struct Processus {
  pid_t pid = -1;
  int sortie = -1;  // its standard output, when asked for

  Processus(const std::vector<std::string>& arguments, bool lire_sortie) {
    int tube[2] = {-1, -1};
    if (lire_sortie && ::pipe(tube) != 0) throw std::runtime_error("pipe");
    pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      if (lire_sortie) {
        // The helper scripts speak on their output; their library warnings are not wanted.
        ::dup2(tube[1], 1);
        ::close(tube[0]);
        ::close(tube[1]);
        int nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, 2);
        ::close(nul);
      }
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    if (lire_sortie) {
      ::close(tube[1]);
      sortie = tube[0];
    }
  }
  Processus(const Processus&) = delete;
  Processus& operator=(const Processus&) = delete;
  ~Processus() {
    if (pid > 0) {
      ::kill(-pid, SIGTERM);
      ::kill(pid, SIGTERM);
      int statut = 0;
      ::waitpid(pid, &statut, 0);
    }
    if (sortie >= 0) ::close(sortie);
  }

  std::string premiere_ligne() const {
    std::string ligne;
    char c;
    while (::read(sortie, &c, 1) == 1 && c != '\n') ligne += c;
    return ligne;
  }
};

inline std::filesystem::path dossier_pki() {
#ifdef VESTRIO_BINARY_DIR
  std::filesystem::path dossier = std::filesystem::path(VESTRIO_BINARY_DIR) / "mail-test-pki";
#else
  std::filesystem::path dossier = std::filesystem::temp_directory_path() / "vestrio-mail-test-pki";
#endif
  std::string commande = "bash '" + kSourcesMail + "/pki.sh' '" + dossier.string() + "'";
  if (std::system(commande.c_str()) != 0) throw std::runtime_error("pki");
  faire_confiance_pour_tests(dossier / "ca.crt");
  return dossier;
}

// Test programs run side by side and share one keyring: each gives its users a domain of its own,
// so that their credential entries never meet.
inline std::string domaine_utilisateurs() { return "@p" + std::to_string(::getpid()) + ".test.local"; }

// The shared configuration of dovecot.conf.modele with its places filled in.
inline std::string configuration_dovecot(const std::filesystem::path& dossier, const std::filesystem::path& pki,
                                         std::uint16_t port) {
  std::string texte = lire_tout(kSourcesMail + "/dovecot.conf.modele");
  const std::pair<std::string, std::string> places[] = {{"@DOSSIER@", dossier.string()},
                                                        {"@PKI@", pki.string()},
                                                        {"@PORT@", std::to_string(port)},
                                                        {"@UID_COURRIER@", "65534"}};
  for (const auto& [place, valeur] : places) {
    for (auto i = texte.find(place); i != std::string::npos; i = texte.find(place, i + valeur.size()))
      texte.replace(i, place.size(), valeur);
  }
  return texte;
}

struct Dovecot {
  DossierTemporaire dossier;
  std::filesystem::path pki = dossier_pki();
  std::uint16_t port = port_libre();
  std::filesystem::path configuration = dossier.chemin() / "dovecot.conf";
  std::unique_ptr<Processus> processus;

  Dovecot() {
    const auto& t = dossier.chemin();
    ::chmod(t.c_str(), 0755);
    for (const char* sous : {"run", "state", "mail"}) std::filesystem::create_directories(t / sous);
    ::chown((t / "mail").c_str(), 65534, 65534);
    std::string utilisateurs;
    for (int i = 0; i < 200; ++i)
      utilisateurs += "u" + std::to_string(i) + domaine_utilisateurs() + ":{PLAIN}" + kMotDePasseTest + "\n";
    ecrire_tout(t / "users", utilisateurs);
    ::chmod((t / "users").c_str(), 0644);
    ecrire_tout(configuration, configuration_dovecot(t, pki, port));
    processus =
        std::make_unique<Processus>(std::vector<std::string>{"dovecot", "-F", "-c", configuration.string()}, false);
    for (int i = 0; i < 200 && !port_ouvert(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  std::string journal() const { return lire_tout(dossier.chemin() / "dovecot.log"); }
};

inline Dovecot& dovecot() {
  static Dovecot serveur;
  return serveur;
}

// A fresh mailbox user of the Dovecot instance for each caller.
inline std::string nouvel_utilisateur() {
  static std::atomic<int> suivant{0};
  return "u" + std::to_string(suivant++) + domaine_utilisateurs();
}

// An account on a server of 127.0.0.1.
inline Compte compte_local(const std::string& utilisateur, std::uint16_t port_imap) {
  Compte compte;
  compte.email = utilisateur;
  compte.nom = "Alice Test";
  compte.utilisateur = utilisateur;
  compte.imap_hote = "127.0.0.1";
  compte.imap_port = port_imap;
  compte.smtp_hote = "127.0.0.1";
  compte.smtp_port = 465;
  return compte;
}

inline Compte compte_dovecot(const std::string& utilisateur) { return compte_local(utilisateur, dovecot().port); }

// Writes the account file and the password as a connection would, without testing servers.
inline void brancher_directement(const std::string& cle, const Compte& compte, const std::string& mot_de_passe) {
  auto chemin = chemin_compte_mail(cle);
  if (!chemin) throw std::runtime_error(chemin.erreur);
  ecrire_tout(*chemin, compte_en_fichier(compte));
  if (auto faute = ecrire_mot_de_passe(utilisateur_trousseau(cle, compte.email), mot_de_passe); !faute)
    throw std::runtime_error(faute.erreur);
}

// An IMAP session of the test itself, for fixtures and checks.
struct SessionTest {
  SessionImap session;
  explicit SessionTest(const Compte& compte) {
    auto ouverte = connecter_imap(compte, kMotDePasseTest);
    if (!ouverte) throw std::runtime_error(ouverte.erreur);
    session = std::move(*ouverte);
  }
  void verifier(int code) const {
    if (code != MAILIMAP_NO_ERROR) throw std::runtime_error(faute_imap(session, code));
  }
  void creer(const std::string& dossier) { verifier(mailimap_create(imap_pour_commande(session), dossier.c_str())); }
  // One message, with the flags "" or "\\Seen" and, when given, the internal date
  // ("01-Jan-2001 00:00:00 +0000").
  void deposer(const std::string& dossier, const std::string& octets, const std::string& drapeaux = "",
               const std::string& date = "") {
    const Possede<mailimap_flag_list, mailimap_flag_list_free> liste(mailimap_flag_list_new_empty());
    if (drapeaux == "\\Seen")
      mailimap_flag_list_add(liste.get(), mailimap_flag_new_seen());
    else if (!drapeaux.empty())
      throw std::invalid_argument(drapeaux);
    Possede<mailimap_date_time, mailimap_date_time_free> interne;
    if (!date.empty()) {
      static const std::string kMois = "JanFebMarAprMayJunJulAugSepOctNovDec";
      int jour = 0, annee = 0, heure = 0, minute = 0, seconde = 0, zone = 0;
      char nom_mois[4] = {};
      if (std::sscanf(date.c_str(), "%d-%3c-%d %d:%d:%d %d", &jour, nom_mois, &annee, &heure, &minute, &seconde,
                      &zone) != 7) {
        throw std::invalid_argument(date);
      }
      int numero = static_cast<int>(kMois.find(nom_mois)) / 3 + 1;
      interne.reset(mailimap_date_time_new(jour, numero, annee, heure, minute, seconde, zone));
    }
    int code = mailimap_append(imap_pour_commande(session), dossier.c_str(), liste.get(), interne.get(), octets.data(),
                               octets.size());
    verifier(code);
  }
  void deposer_lot(const std::string& dossier, const std::vector<std::string>& messages) {
    for (const std::string& message : messages) deposer(dossier, message);
  }
  // The bytes of the only message of a folder, and whether it is marked seen.
  std::pair<std::string, bool> seul_message(const std::string& dossier) {
    if (auto compteurs = imap_select(session, dossier); !compteurs || compteurs->existants != 1) {
      throw std::runtime_error("un seul message attendu dans " + dossier);
    }
    auto resumes = imap_resumes_sequence(session, 1, 1);
    if (!resumes) throw std::runtime_error(resumes.erreur);
    if (clist_isempty(resumes->get())) throw std::runtime_error("résumé introuvable");
    Json resume = resume_fetch(*static_cast<mailimap_msg_att*>(clist_content(clist_begin(resumes->get()))));
    auto corps = imap_corps(session, resume["uid"].get<std::uint32_t>());
    if (!corps || !*corps) throw std::runtime_error("corps introuvable");
    return {**corps, resume["lu"].get<bool>()};
  }
};

// The aiosmtpd sink with its five listeners; messages land in its folder.
struct PuitsSmtp {
  DossierTemporaire dossier;
  std::unique_ptr<Processus> processus;
  std::map<std::string, std::uint16_t> ports;

  PuitsSmtp() {
    auto pki = dossier_pki();
    processus = std::make_unique<Processus>(
        std::vector<std::string>{"/usr/bin/python3", kSourcesMail + "/puits_smtp.py", dossier.chemin().string(),
                                 (pki / "localhost.crt").string(), (pki / "localhost.key").string(), kMotDePasseTest},
        true);
    auto json = nlohmann::json::parse(processus->premiere_ligne(), nullptr, false);
    if (json.is_object()) {
      for (auto& [nom, port] : json.items()) ports[nom] = port.get<std::uint16_t>();
    }
  }

  // The messages received so far, in order: the .eml bytes and the .json envelope.
  std::vector<std::pair<std::string, nlohmann::json>> messages() const {
    std::vector<std::pair<std::string, nlohmann::json>> liste;
    for (int i = 1;; ++i) {
      char nom[16];
      std::snprintf(nom, sizeof(nom), "%04d", i);
      auto base = dossier.chemin() / nom;
      if (!std::filesystem::exists(base.string() + ".json")) break;
      liste.emplace_back(lire_tout(base.string() + ".eml"), nlohmann::json::parse(lire_tout(base.string() + ".json")));
    }
    return liste;
  }
};

inline PuitsSmtp& puits_smtp() {
  static PuitsSmtp puits;
  return puits;
}

// A listener that says one greeting in plain text, reads what comes, then resets the connection:
// a server expecting STARTTLS when the client speaks TLS, or one that drops the client after
// greeting it.
struct EcouteEnClair {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  std::uint16_t port = 0;
  std::thread fil;
  explicit EcouteEnClair(std::string accueil) {
    port = lier_port_local(fd);
    ::listen(fd, 1);
    fil = std::thread([this, accueil = std::move(accueil)] {
      int client = ::accept(fd, nullptr, nullptr);
      if (client < 0) return;
      ::send(client, accueil.data(), accueil.size(), MSG_NOSIGNAL);
      char tampon[512];
      ::recv(client, tampon, sizeof(tampon), 0);
      linger coupure{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &coupure, sizeof(coupure));
      ::close(client);
    });
  }
  ~EcouteEnClair() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fil.join();
  }
};

// One scripted IMAP server (a script per instance).
struct ImapScripte {
  DossierTemporaire dossier;
  std::unique_ptr<Processus> processus;
  std::uint16_t port = 0;

  ImapScripte(const nlohmann::json& script, const std::string& certificat = "localhost") {
    auto pki = dossier_pki();
    ecrire_tout(dossier.chemin() / "script.json", script.dump());
    processus = std::make_unique<Processus>(
        std::vector<std::string>{"/usr/bin/python3", kSourcesMail + "/imap_scripte.py",
                                 (pki / (certificat + ".crt")).string(), (pki / (certificat + ".key")).string(),
                                 (dossier.chemin() / "script.json").string(), (dossier.chemin() / "journal").string()},
        true);
    port = static_cast<std::uint16_t>(std::stoi(processus->premiere_ligne()));
  }
  std::string journal() const { return lire_tout(dossier.chemin() / "journal"); }
};

}  // namespace vestrio::test
