/*
 * Tests writing, reading and reading by pieces through the dispatcher, with file contents carried
 * as base64. A path is accepted inside the `Brenmoor` folder or once `accorder_chemin` has granted
 * it, and the three commands are held to that same rule. Grants are kept outside the fixture, so
 * they are cleared around each test. Beyond the answer text, the tests look at the disk: a failed
 * write must leave the old file whole and no temporary file beside it.
 */
#include "outils/fichiers.hpp"
#include "appel.hpp"
#include "lib/base64.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/commandes_fichiers.hpp"
#include "lib/erreur_systeme.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::appeler;
using test::lire_fichier_texte;

struct Fichiers : ::testing::Test {
  test::ProfilTemporaire profil;
  // Initialized from `profil`, so it must stay declared after it; the same goes for `ailleurs`.
  fs::path propre = profil.home() / "Documents" / "Brenmoor";
  fs::path ailleurs = profil.home() / "ailleurs";
  Fichiers() {
    // A grant left by an earlier test would make a path that should be refused pass.
    oublier_chemins_accordes();
    fs::create_directories(propre);
    fs::create_directories(ailleurs);
  }
  ~Fichiers() override { oublier_chemins_accordes(); }

  std::string ecrire(const fs::path& chemin, const std::string& base64) {
    return appeler("ecrire_fichier", Json{{"chemin", chemin.string()}, {"base64", base64}}).texte();
  }
  std::string lire_commande(const fs::path& chemin) {
    return appeler("lire_fichier", Json{{"chemin", chemin.string()}}).texte();
  }
  // What the folder holds besides the files named, to catch a temporary file left behind.
  static std::vector<std::string> contenu_dossier(const fs::path& dossier) {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier)) noms.push_back(entree.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

TEST_F(Fichiers, EcrireCreeOuRemplaceEntierement) {
  const auto cible = propre / "facture.pdf";
  EXPECT_EQ(ecrire(cible, encoder_base64(std::string_view("un contenu bien plus long"))), "ok null");
  EXPECT_EQ(lire_fichier_texte(cible), "un contenu bien plus long");
  // Going from 25 bytes to 3, then to none, would expose a write that leaves the tail of the
  // longer content. An empty base64 text is valid and empties the file.
  EXPECT_EQ(ecrire(cible, "QUJD"), "ok null");
  EXPECT_EQ(lire_fichier_texte(cible), "ABC");
  EXPECT_EQ(ecrire(cible, ""), "ok null");
  EXPECT_EQ(lire_fichier_texte(cible), "");
  EXPECT_EQ(contenu_dossier(propre), std::vector<std::string>{"facture.pdf"});
}

TEST_F(Fichiers, Base64IndecodableNEcritRien) {
  const auto cible = propre / "export.csv";
  std::ofstream(cible) << "ancien";
  // The symbol numbers are byte values and the offsets start at 0. In "QR==", R stands for 17,
  // binary 010001, but one output byte uses just its top two bits; the other four are not zero, so
  // byte 82 at offset 1 is refused. "QUJ=" fails likewise on the two low bits of J. The last row
  // shows that the URL alphabet is not accepted.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"QQ", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QUJD=", "Invalid padding"},
      {"=", "Invalid padding"},
      {"Q", "Invalid input length: 1"},
      {"QUJDR", "Invalid input length: 5"},
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
      {"Q Q=", "Invalid symbol 32, offset 1."},
      {"QUJD\n", "Invalid symbol 10, offset 4."},
      {"QU=D", "Invalid symbol 61, offset 2."},
      {"QUJD-_==", "Invalid symbol 45, offset 4."},
  };
  for (const auto& [texte, raison] : cas) EXPECT_EQ(ecrire(cible, texte), "erreur " + raison) << texte;
  EXPECT_EQ(lire_fichier_texte(cible), "ancien");
  EXPECT_EQ(contenu_dossier(propre), std::vector<std::string>{"export.csv"});
}

TEST_F(Fichiers, CheminsRefusesNeTouchentRien) {
  const auto dehors = ailleurs / "x.txt";
  // In order: outside the folder, climbing out with "..", relative, empty, and holding a NUL. The
  // NUL is added as a one-character string because a plain literal would end there.
  for (const std::string& chemin : {dehors.string(), (propre / ".." / "x.txt").string(), std::string("relatif.txt"),
                                    std::string(), (propre / "a").string() + std::string(1, '\0') + "b"}) {
    EXPECT_EQ(ecrire(chemin, "QUJD"), "erreur Chemin non autorisé.") << chemin;
    EXPECT_EQ(lire_commande(chemin), "erreur Chemin non autorisé.") << chemin;
  }
  // The text of this path lies inside the allowed folder while the link leads outside, so
  // comparing path prefixes alone would let it through.
  fs::create_directory_symlink(ailleurs, propre / "lien");
  EXPECT_EQ(ecrire(propre / "lien" / "x.txt", "QUJD"), "erreur Chemin non autorisé.");
  EXPECT_TRUE(fs::is_empty(ailleurs));
}

TEST_F(Fichiers, UnCheminRenduParUnDialogueEstAccepte) {
  const auto choisi = ailleurs / "Relevé été.csv";
  accorder_chemin(choisi);
  EXPECT_EQ(ecrire(choisi, "QUJD"), "ok null");
  EXPECT_EQ(lire_commande(choisi), R"(ok "QUJD")");
  // A grant covers the one path given, not its neighbours in the same folder.
  EXPECT_EQ(ecrire(ailleurs / "voisin.csv", "QUJD"), "erreur Chemin non autorisé.");
}

TEST_F(Fichiers, EchecsDuSysteme) {
  // The missing parent is reported, not created.
  EXPECT_EQ(ecrire(propre / "manque" / "x.txt", "QUJD"), "erreur " + texte_erreur_systeme(ENOENT));
  EXPECT_FALSE(fs::exists(propre / "manque"));
  fs::create_directory(propre / "un dossier");
  EXPECT_EQ(ecrire(propre / "un dossier", "QUJD"), "erreur " + texte_erreur_systeme(EISDIR));
  EXPECT_EQ(lire_commande(propre / "un dossier"), "erreur " + texte_erreur_systeme(EISDIR));
  EXPECT_EQ(lire_commande(propre / "absent.txt"), "erreur " + texte_erreur_systeme(ENOENT));
  EXPECT_EQ(contenu_dossier(propre), std::vector<std::string>{"un dossier"});
}

TEST_F(Fichiers, UneEcritureQuiEchoueEnCoursLaisseLAncienFichier) {
  const auto cible = propre / "grand.bin";
  std::ofstream(cible) << "ancien contenu";
  const std::string gros(64 * 1024, 'z');
  // The file size limit makes the write fail after its first 4096 bytes.
  rlimit ancienne{};
  getrlimit(RLIMIT_FSIZE, &ancienne);
  // By default SIGXFSZ ends the process; once ignored, the write returns EFBIG instead.
  const auto ancien_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite = ancienne;
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
  // afterwards.
  limite.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limite);
  const auto texte = ecrire(cible, encoder_base64(gros));
  // The limit applies to the whole process, including any file the test runner writes, so it is
  // restored before the checks.
  setrlimit(RLIMIT_FSIZE, &ancienne);
  std::signal(SIGXFSZ, ancien_signal);
  EXPECT_EQ(texte, "erreur " + texte_erreur_systeme(EFBIG));
  // The new content must not touch the target until it has been written in full; otherwise 4096
  // bytes of "z" would stand here.
  EXPECT_EQ(lire_fichier_texte(cible), "ancien contenu");
  EXPECT_EQ(contenu_dossier(propre), std::vector<std::string>{"grand.bin"});
}

TEST_F(Fichiers, LeModeEtLesLiensSontGardes) {
  const auto cible = propre / "garde.txt";
  std::ofstream(cible) << "a";
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that forgot the mode would show.
  fs::permissions(cible, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(cible, propre / "alias.txt");
  EXPECT_EQ(ecrire(propre / "alias.txt", "QUJD"), "ok null");
  // Renaming a new file over the alias would turn the link into a regular file and leave its
  // target unchanged.
  EXPECT_TRUE(fs::is_symlink(propre / "alias.txt"));
  EXPECT_EQ(lire_fichier_texte(cible), "ABC");
  EXPECT_EQ(fs::status(cible).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Fichiers, LireDonneLeBase64Complet) {
  // Lengths 0 to 3 cover each padding form. The last row gives its length explicitly to keep the
  // leading NUL: 00 FF 10 splits into 0, 15, 60, 16, which is "AP8Q".
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"", R"(ok "")"},
      {"A", R"(ok "QQ==")"},
      {"AB", R"(ok "QUI=")"},
      {"ABC", R"(ok "QUJD")"},
      {std::string("\0\xFF\x10", 3), R"(ok "AP8Q")"},
  };
  for (const auto& [contenu, attendu] : cas) {
    std::ofstream(propre / "f.bin", std::ios::binary) << contenu;
    EXPECT_EQ(lire_commande(propre / "f.bin"), attendu) << contenu.size();
  }
}

TEST_F(Fichiers, QuinzeMioAcceptesUnOctetDePlusRefuse) {
  const auto cible = propre / "lourd.bin";
  const auto taille = [&](std::uintmax_t octets) {
    fs::resize_file(cible, octets);
    return appeler("lire_fichier", Json{{"chemin", cible.string()}});
  };
  // `resize_file` needs an existing file. It extends without writing data, so even the 16 GiB case
  // takes little room where sparse files are supported.
  std::ofstream(cible).close();
  const auto juste = taille(kTailleMaximaleLecture);
  ASSERT_TRUE(juste.reponse && *juste.reponse) << juste.texte();
  // 15 MiB is 15728640 bytes; each 3 bytes become 4 characters, giving 20971520 without padding.
  EXPECT_EQ(juste.reponse->valeur.value().get_ref<const std::string&>().size(), 20971520u);
  EXPECT_EQ(taille(kTailleMaximaleLecture + 1).texte(), "erreur Fichier trop lourd (15 Mo maximum).");
  // 2^34 becomes 0 when cut to 32 bits, so a size held in too narrow a type would pass the limit.
  EXPECT_EQ(taille(std::uintmax_t{1} << 34).texte(), "erreur Fichier trop lourd (15 Mo maximum).");
}

std::string morceau(const fs::path& chemin, std::uint64_t debut, std::uint64_t taille) {
  return appeler("lire_morceau", Json{{"chemin", chemin.string()}, {"debut", debut}, {"taille", taille}}).texte();
}

TEST_F(Fichiers, UnMorceauDonneSesOctetsDepuisSonDebut) {
  std::ofstream(propre / "f.bin", std::ios::binary) << std::string("ABCDE\0\xFF", 7);
  // The file has 7 bytes. Asking for 10 from 5 gives the 2 that remain, and a start at or past the
  // end gives an empty ok answer, not an error. With the largest start, adding the size would wrap
  // around to 3.
  const std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> cas = {
      {0, 3, R"(ok "QUJD")"},
      {3, 2, R"(ok "REU=")"},
      {5, 10, R"(ok "AP8=")"},
      {7, 4, R"(ok "")"},
      {1000, 4, R"(ok "")"},
      {0, 0, R"(ok "")"},
      {std::numeric_limits<std::uint64_t>::max(), 4, R"(ok "")"},
  };
  for (const auto& [debut, taille, attendu] : cas)
    EXPECT_EQ(morceau(propre / "f.bin", debut, taille), attendu) << debut << " " << taille;
}

TEST_F(Fichiers, UnFichierDeCinquanteMioSeLitParMorceauxDeQuatreMioAuPlus) {
  const auto cible = propre / "video.mp4";
  std::ofstream(cible).close();
  fs::resize_file(cible, 50u * 1024 * 1024);
  // Opening for both input and output keeps the 50 MiB; output alone would truncate the file.
  std::ofstream(cible, std::ios::binary | std::ios::in | std::ios::out).seekp(48u * 1024 * 1024) << "fin";
  std::uint64_t total = 0;
  for (std::uint64_t debut = 0;;) {
    // 64 MiB is asked for each time, so the command itself has to cap the piece. The next start
    // moves by what was received, not by what was requested.
    const auto appel =
        appeler("lire_morceau", Json{{"chemin", cible.string()}, {"debut", debut}, {"taille", 64u * 1024 * 1024}});
    ASSERT_TRUE(appel.reponse && *appel.reponse) << appel.texte();
    const auto octets = decoder_base64(appel.reponse->valeur.value().get_ref<const std::string&>());
    ASSERT_TRUE(octets);
    ASSERT_LE(octets->size(), kTailleMaximaleMorceau);
    // 48 MiB is a multiple of 4 MiB, so with full pieces one starts exactly on the marker.
    if (debut == 48u * 1024 * 1024) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(octets->data()), 3), "fin");
    }
    // An empty piece marks the end; without this exit `debut` would stop advancing and the loop
    // would never finish.
    if (octets->empty()) break;
    total += octets->size();
    debut += octets->size();
  }
  EXPECT_EQ(total, 50u * 1024 * 1024);
}

TEST_F(Fichiers, UnMorceauSuitLaRegleDesChemins) {
  // The file does not exist, yet the refusal comes first: the path rule is applied before the disk
  // can answer ENOENT.
  EXPECT_EQ(morceau(ailleurs / "x.mp4", 0, 4), "erreur Chemin non autorisé.");
  const auto choisi = ailleurs / "clip.mov";
  std::ofstream(choisi) << "ABC";
  EXPECT_EQ(morceau(choisi, 0, 4), "erreur Chemin non autorisé.");
  accorder_chemin(choisi);
  EXPECT_EQ(morceau(choisi, 0, 4), R"(ok "QUJD")");
  fs::create_directory(propre / "un dossier");
  EXPECT_EQ(morceau(propre / "un dossier", 0, 4), "erreur " + texte_erreur_systeme(EISDIR));
  EXPECT_EQ(morceau(propre / "absent.mp4", 0, 4), "erreur " + texte_erreur_systeme(ENOENT));
}

}  // namespace
}  // namespace vestrio
