#pragma once

// The independent readers every archive of the tests goes through: Info-ZIP's `unzip -t` and
// `zipinfo`, and Python's `zipfile` (lire_zip.py), with the bytes of each entry compared by SHA-256.

#include "lib/reponse_commande.hpp"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vestrio::test {

struct Sortie {
  int statut = -1;
  std::string texte;
};

inline std::string entre_guillemets(const std::string& texte) {
  std::string resultat = "'";
  for (char c : texte) resultat += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return resultat + "'";
}

inline Sortie lancer(const std::string& commande) {
  Sortie sortie;
  FILE* tube = ::popen((commande + " 2>&1").c_str(), "r");
  if (!tube) return sortie;
  char tampon[65536];
  for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, tube)) > 0;) sortie.texte.append(tampon, n);
  const int statut = ::pclose(tube);
  sortie.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return sortie;
}

inline Sortie unzip_t(const std::filesystem::path& archive) {
  return lancer("unzip -tqq " + entre_guillemets(archive.string()));
}

inline Sortie zipinfo(const std::filesystem::path& archive) {
  return lancer("zipinfo -l " + entre_guillemets(archive.string()));
}

// What Python's reader finds in the archive (see lire_zip.py).
inline Json lire_par_python(const std::filesystem::path& archive) {
  const auto sortie =
      lancer("python3 " + entre_guillemets(std::string(VESTRIO_SOURCE_DIR) + "/tests/sauvegarde/lire_zip.py") + " " +
             entre_guillemets(archive.string()));
  if (sortie.statut != 0) return Json{{"erreur", sortie.texte}};
  return Json::parse(sortie.texte);
}

inline std::string sha256(std::string_view octets) {
  unsigned char empreinte[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(empreinte, reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  static const char* chiffres = "0123456789abcdef";
  std::string texte;
  for (unsigned char o : empreinte) {
    texte += chiffres[o >> 4];
    texte += chiffres[o & 15];
  }
  return texte;
}

}  // namespace vestrio::test
