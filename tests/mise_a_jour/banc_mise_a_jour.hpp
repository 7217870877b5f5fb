/*
 * Gives the update tests a server of their own together with the files it serves. The constructor
 * runs the preparation script in a temporary folder and, only if it succeeds, forks a Python
 * server that prints its port on a pipe. A test checks pret() first, because it turns true only
 * when both steps have worked; journal() helps explain a failure.
 */
#pragma once

// What the update tests work against: keys, signatures and certificates made for the run by
// preparer_essai.sh, and a real https server on 127.0.0.1 serving the folder `site`.

#include "outils/environnement.hpp"
#include "outils/fichiers.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vestrio::test {

inline std::string en_base64(const std::string& texte) {
  std::string sortie(sodium_base64_encoded_len(texte.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(sortie.data(), sortie.size(), reinterpret_cast<const unsigned char*>(texte.data()), texte.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The length libsodium gives counts the terminating NUL, which must not stay in the text: 3
  // bytes need 5 characters of room but leave 4.
  sortie.resize(sortie.size() - 1);
  return sortie;
}

class BancMiseAJour {
 public:
  BancMiseAJour() {
    const std::string script = std::string(VESTRIO_SOURCE_DIR) + "/tests/mise_a_jour/preparer_essai.sh";
    pret_ = std::system(("bash '" + script + "' '" + dossier_.chemin().string() + "'").c_str()) == 0;
    if (pret_) demarrer_serveur();
  }
  BancMiseAJour(const BancMiseAJour&) = delete;
  BancMiseAJour& operator=(const BancMiseAJour&) = delete;
  ~BancMiseAJour() {
    // serveur_ is -1 when nothing was started, and kill(-1) would signal every process it may
    // reach. Waiting here means the server has gone before dossier_ is destroyed and its folder
    // removed.
    if (serveur_ > 0) {
      ::kill(serveur_, SIGTERM);
      ::waitpid(serveur_, nullptr, 0);
    }
  }

  bool pret() const { return pret_ && port_ > 0; }
  std::string journal() const { return lire_fichier_texte(dossier_.chemin() / "journal.txt"); }
  std::filesystem::path chemin(const std::string& nom) const { return dossier_.chemin() / nom; }
  std::string texte(const std::string& nom) const { return lire_fichier_texte(chemin(nom)); }
  std::string adresse(const std::string& nom) const { return "https://127.0.0.1:" + std::to_string(port_) + "/" + nom; }
  void publier(const std::string& nom, const std::string& contenu) const {
    std::ofstream(chemin("site") / nom, std::ios::binary) << contenu;
  }
  std::string cle_publique() const { return en_base64(texte("cle.pub")); }

 private:
  void demarrer_serveur() {
    const std::string script = std::string(VESTRIO_SOURCE_DIR) + "/tests/mise_a_jour/serveur_https.py";
    const auto site = chemin("site").string(), certificat = chemin("serveur.pem").string(),
               cle = chemin("serveur.key").string();
    int tube[2];
    if (::pipe(tube) != 0) return;
    serveur_ = ::fork();
    if (serveur_ == 0) {
      ::dup2(tube[1], STDOUT_FILENO);
      ::close(tube[0]);
      ::close(tube[1]);
      ::execl("/usr/bin/python3", "python3", script.c_str(), site.c_str(), certificat.c_str(), cle.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(tube[1]);
    // With the parent's write end closed just above, a child that dies without printing makes read
    // return 0 instead of blocking. The line then stays empty, port_ stays 0 and pret() is false.
    std::string ligne;
    char c;
    while (::read(tube[0], &c, 1) == 1 && c != '\n') ligne += c;
    ::close(tube[0]);
    if (!ligne.empty()) port_ = std::stoi(ligne);
  }

  DossierTemporaire dossier_;
  bool pret_ = false;
  pid_t serveur_ = -1;
  int port_ = 0;
};

}  // namespace vestrio::test
