/*
 * Checks that a write replaces the whole file, keeps the rights of an existing one, follows
 * symbolic links, and on failure leaves the folder as it was. The helpers read back the content,
 * the rights and the number of folder entries; that number is how a forgotten temporary file would
 * show.
 */
#include "lib/ecrire_atomiquement.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

mode_t droits(const fs::path& chemin) {
  struct stat etat {};
  ::stat(chemin.c_str(), &etat);
  // Drops the file type bits, which would otherwise spoil the comparison with a plain mode.
  return etat.st_mode & 07777;
}

std::size_t nombre_entrees(const fs::path& dossier) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()));
}

TEST(EcrireAtomiquement, RemplaceToutLeFichierEtGardeSesDroits) {
  test::DossierTemporaire dossier;
  const auto chemin = dossier.chemin() / "compte.json";
  // The mask belongs to the whole process: it is fixed so that the expected rights don't depend on
  // the caller's, and put back at the end.
  const mode_t masque = ::umask(022);
  struct Cas {
    const char* nom;
    std::string octets;
    mode_t mode;
    mode_t attendu;
  };
  // The cases share one file, so their order counts. The first creates it with 0666 & ~022 = 0644;
  // the next two ask for 0600 and 0755, but the file exists by then and stays 0644.
  const Cas cas[] = {
      {"nouveau fichier : le mode moins le masque", std::string("a\0b", 3), 0666, 0644},
      {"fichier existant : ses droits restent", std::string(1 << 20, 'x'), 0600, 0644},
      {"vide", "", 0755, 0644},
  };
  for (const Cas& c : cas) {
    const auto ecriture = ecrire_atomiquement(chemin, c.octets, c.mode);
    EXPECT_TRUE(ecriture) << c.nom << " : " << ecriture.erreur;
    EXPECT_EQ(lire(chemin), c.octets) << c.nom;
    EXPECT_EQ(droits(chemin), c.attendu) << c.nom;
    EXPECT_EQ(nombre_entrees(dossier.chemin()), 1u) << c.nom;
  }
  // 0750 is neither the requested mode nor a default, so finding it again shows that the rights
  // were carried over.
  fs::permissions(chemin, fs::perms(0750));
  EXPECT_TRUE(ecrire_atomiquement(chemin, "z", 0600));
  EXPECT_EQ(droits(chemin), 0750u);
  ::umask(masque);
}

TEST(EcrireAtomiquement, UnLienEstSuiviJusquASaCible) {
  test::DossierTemporaire dossier;
  const auto cible = dossier.chemin() / "cible.txt";
  std::ofstream(cible) << "ancien";
  fs::create_symlink(cible, dossier.chemin() / "lien.txt");
  // Renaming a new file onto the link's own path would replace the link and leave the target with
  // its old text.
  ASSERT_TRUE(ecrire_atomiquement(dossier.chemin() / "lien.txt", "nouveau", 0644));
  EXPECT_TRUE(fs::is_symlink(dossier.chemin() / "lien.txt"));
  EXPECT_EQ(lire(cible), "nouveau");
}

TEST(EcrireAtomiquement, UnEchecLaisseLAncienFichierEtAucunTemporaire) {
  test::DossierTemporaire dossier;
  struct Cas {
    const char* nom;
    fs::path chemin;
    std::string erreur;
  };
  // These two entries are the ones counted after each failure.
  std::ofstream(dossier.chemin() / "fichier") << "x";
  fs::create_directories(dossier.chemin() / "dossier");
  const Cas cas[] = {
      {"dossier absent", dossier.chemin() / "absent" / "f", "No such file or directory (os error 2)"},
      {"un fichier au lieu d'un dossier", dossier.chemin() / "fichier" / "f", "Not a directory (os error 20)"},
      {"un dossier à la place du fichier", dossier.chemin() / "dossier", "Is a directory (os error 21)"},
  };
  for (const Cas& c : cas) {
    const auto ecriture = ecrire_atomiquement(c.chemin, "contenu", 0644);
    EXPECT_FALSE(ecriture) << c.nom;
    EXPECT_EQ(ecriture.erreur, c.erreur) << c.nom;
    EXPECT_EQ(nombre_entrees(dossier.chemin()), 2u) << c.nom;
    EXPECT_EQ(lire(dossier.chemin() / "fichier"), "x") << c.nom;
  }
}

}  // namespace
}  // namespace vestrio
