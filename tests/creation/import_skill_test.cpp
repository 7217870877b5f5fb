/*
 * Builds small archives, some honest and some malformed, and imports them through
 * `skill_importer`, then compares the files on disk with what is expected. An import finds a
 * SKILL.md entry, names the skill after its folder or, at the root, after the archive, and unpacks
 * what lies under that prefix. The tests then check names that point outside, size and count
 * limits, old name encodings, links already on disk and entries that cannot be opened. The archive
 * folder must be granted before an import, which the fixture does.
 */
#include "creation/import_skill.hpp"
#include "creation/skills.hpp"

#include "banc_creation.hpp"
#include "lib/chemins_accordes.hpp"
#include "zip_essai.hpp"

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::EntreeZip;
using test::Methode;

// Granted paths are state shared by the whole process, so they are cleared before and after each
// test. Without that, a grant from one test could let another read a folder it expects to be
// refused.
struct ImportSkill : test::BancCreation {
  test::DossierTemporaire archives;
  ImportSkill() {
    oublier_chemins_accordes();
    accorder_chemin(archives.chemin());
  }
  ~ImportSkill() override { oublier_chemins_accordes(); }
  fs::path skills() const { return marque("acme") / ".claude" / "skills"; }

  // The archive's file name matters as well as its content: when SKILL.md sits at the root, the
  // skill takes its name from it.
  std::string importer(const std::string& nom, const std::vector<EntreeZip>& entrees) {
    test::ecrire_zip(archives.chemin() / nom, entrees);
    return appeler("skill_importer", {{"marque", "acme"}, {"chemin", (archives.chemin() / nom).string()}});
  }
  // Every file under the folder, as relative paths with their content.
  static std::map<std::string, std::string> arbre(const fs::path& dossier) {
    std::map<std::string, std::string> fichiers;
    // A skill that was never created gives an empty map, so a test can compare it like any other
    // instead of catching an exception.
    if (!fs::exists(dossier)) return fichiers;
    for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
      // Folders are not recorded, so an empty folder left by an import does not show up in a
      // comparison.
      if (entree.is_regular_file()) {
        fichiers[fs::relative(entree.path(), dossier).string()] = test::lire_fichier_texte(entree.path());
      }
    }
    return fichiers;
  }
};

// In `deux.zip` two folders hold a SKILL.md and the first entry wins. In `profond.zip` the prefix
// is `x/y/` with its slash, so `x/yy/SKILL.md` stays out. In `hostile.zip`, `h/../h/ok.txt`
// resolves to a place inside the skill and is kept, and a backslash in a file name becomes a
// folder separator; names that climb out, start at a root or a drive, or hold a NUL byte are
// skipped without failing the import.
TEST_F(ImportSkill, LeSkillEstTrouveNommeEtDeballeSousSonPrefixe) {
  struct Cas {
    std::string archive;
    std::vector<EntreeZip> entrees;
    std::string nom;
    std::map<std::string, std::string> fichiers;
  };
  const std::vector<Cas> cas = {
      {"story-promo.skill",
       {{"SKILL.md", "racine"}, {"assets/fond.png", "png", Methode::deflate}},
       "story-promo",
       {{"SKILL.md", "racine"}, {"assets/fond.png", "png"}}},
      {"archive.zip",
       {{"mon-style/", ""},
        {"mon-style/SKILL.md", "style", Methode::zstd},
        {"mon-style/exemples/1.png", "un", Methode::zstd},
        {"LISEZMOI.txt", "non"}},
       "mon-style",
       {{"SKILL.md", "style"}, {"exemples/1.png", "un"}}},
      {"deux.zip",
       {{"a/SKILL.md", "a"}, {"b/SKILL.md", "b"}, {"a/x.txt", "ax"}},
       "a",
       {{"SKILL.md", "a"}, {"x.txt", "ax"}}},
      {"profond.zip",
       {{"x/autre.txt", "non"}, {"x/y/SKILL.md", "y"}, {"x/y/z/w.txt", "w"}, {"x/yy/SKILL.md", "non"}},
       "y",
       {{"SKILL.md", "y"}, {"z/w.txt", "w"}}},
      {"hostile.zip",
       {{"h/SKILL.md", "h"},
        {"h/../../../evil.txt", "non"},
        {"h/../h/ok.txt", "ok"},
        {"/etc/evil", "non"},
        {"C:\\Windows\\x", "non"},
        {"h/a\\b.txt", "barre"},
        {std::string("h/nul\0.txt", 10), "non"}},
       "h",
       {{"SKILL.md", "h"}, {"ok.txt", "ok"}, {"a/b.txt", "barre"}}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(importer(c.archive, c.entrees), "ok " + json_compact(Json(c.nom))) << c.archive;
    EXPECT_EQ(arbre(skills() / c.nom), c.fichiers) << c.archive;
  }
  // Nothing landed outside the skills folder, and importing again gives the same files.
  EXPECT_EQ(arbre(marque("acme")).size(), 2 + 2 + 2 + 2 + 3u);
  EXPECT_FALSE(fs::exists(archives.chemin() / "evil.txt"));
  EXPECT_EQ(importer(cas[1].archive, cas[1].entrees), "ok \"mon-style\"");
  EXPECT_EQ(arbre(skills() / "mon-style"), cas[1].fichiers);
}

// Each refusal has its own text, and the user sees it as is. The naming rule applies to both
// sources of the name: the folder `Mon Style` and the archive `Mon Style.zip` are refused alike.
TEST_F(ImportSkill, LesArchivesRefuseesLeSontAvecLeurTexte) {
  const std::string regle = "erreur " + std::string(kTexteNomSkill);
  struct Cas {
    std::string archive;
    std::vector<EntreeZip> entrees;
    std::string reponse;
  };
  const std::vector<Cas> cas = {
      {"sans.zip", {{"LISEZMOI.txt", "x"}}, "erreur Pas de SKILL.md dans ce .zip."},
      // A readable archive that holds nothing has no SKILL.md either.
      {"vide.zip", {}, "erreur Pas de SKILL.md dans ce .zip."},
      {"blanc.zip", {{"Mon Style/SKILL.md", "x"}}, regle},
      {"Mon Style.zip", {{"SKILL.md", "x"}}, regle},
      // Only "/" separates folders in the skill's name: this one holds a backslash.
      {"barre.zip", {{"dossier\\SKILL.md", "x"}}, regle},
  };
  for (const Cas& c : cas) EXPECT_EQ(importer(c.archive, c.entrees), c.reponse) << c.archive;
  test::ecrire_fichier_texte(archives.chemin() / "texte.zip", "ceci n'est pas une archive");
  EXPECT_EQ(appeler("skill_importer", {{"marque", "acme"}, {"chemin", (archives.chemin() / "texte.zip").string()}}),
            "erreur Ce fichier n'est pas un .zip valide.");
  EXPECT_EQ(appeler("skill_importer", {{"marque", "acme"}, {"chemin", (archives.chemin() / "absent.zip").string()}}),
            "erreur No such file or directory (os error 2)");
  // A valid import first, so that in the next call the brand name is the only thing left to
  // refuse.
  EXPECT_EQ(importer("bon.zip", {{"bon/SKILL.md", "x"}}), "ok \"bon\"");
  EXPECT_EQ(appeler("skill_importer", {{"marque", "a.b"}, {"chemin", (archives.chemin() / "bon.zip").string()}}),
            "erreur Marque invalide");
  // This folder was never granted. The archive in it is valid, so the refusal can come only from
  // the path.
  test::DossierTemporaire ailleurs;
  test::ecrire_zip(ailleurs.chemin() / "bon.zip", {{"bon/SKILL.md", "x"}});
  EXPECT_EQ(appeler("skill_importer", {{"marque", "acme"}, {"chemin", (ailleurs.chemin() / "bon.zip").string()}}),
            "erreur Chemin non autorisé.");
  // Of all the archives above, only the valid one left files behind.
  EXPECT_EQ(arbre(skills()), (std::map<std::string, std::string>{{"bon/SKILL.md", "x"}}));
}

TEST_F(ImportSkill, LesBombesEtLesArchivesSansFinSontArreteesAvantDeRemplirLeDisque) {
  // An honest bomb: the headers say 1.1 GiB, refused before anything is written.
  EXPECT_EQ(importer("bombe.zip", {{"b/SKILL.md", "x"}, {"b/zeros.bin", Methode::zstd, std::nullopt, 1200ULL << 20}}),
            "erreur Cette archive est trop volumineuse une fois décompressée.");
  EXPECT_FALSE(fs::exists(skills() / "b" / "zeros.bin"));
  // A lying one: a few bytes announced, 64 MiB inside; it stops at the announced size.
  EXPECT_EQ(importer("menteuse.zip", {{"m/SKILL.md", "x"}, {"m/zeros.bin", Methode::zstd, 1000, 64ULL << 20}}),
            "erreur Ce fichier n'est pas un .zip valide.");
  // The file may pass its announced 1000 bytes by at most 8192, far from the 67,108,864 in the
  // data. The partial file stays on disk after the error.
  EXPECT_LE(fs::file_size(skills() / "m" / "zeros.bin"), 8192u + 1000u);
  // 70,000 entries (past what a plain end record counts): refused before anything is written.
  std::vector<EntreeZip> nombreuses = {{"n/SKILL.md", "x"}};
  for (int i = 0; i < 70000; ++i) nombreuses.push_back({"n/f" + std::to_string(i), ""});
  EXPECT_EQ(importer("nombreuses.zip", nombreuses),
            "erreur Cette archive contient trop de fichiers pour être importée.");
  EXPECT_FALSE(fs::exists(skills() / "n"));
}

// Without the UTF-8 flag, a name that is valid UTF-8 is still read as such; otherwise each byte is
// looked up in code page 437, where 0x82 is é and 0x85 is à. Reading the second name by code page
// would turn its é, bytes C3 A9, into two other characters.
TEST_F(ImportSkill, UnNomSansMarqueUtf8EstLuEnPageDeCode437) {
  EntreeZip ancien("vieux/caf\x82 d\x82j\x85.txt", "ancien");
  ancien.nom_utf8 = false;
  EntreeZip deja_utf8("vieux/d\xC3\xA9j\xC3\xA0.txt", "utf8");
  deja_utf8.nom_utf8 = false;
  EXPECT_EQ(importer("vieux.zip", {{"vieux/SKILL.md", "x"}, ancien, deja_utf8}), "ok \"vieux\"");
  EXPECT_EQ(arbre(skills() / "vieux"),
            (std::map<std::string, std::string>{{"SKILL.md", "x"}, {"café déjà.txt", "ancien"}, {"déjà.txt", "utf8"}}));
}

// The link was on disk before the import, so checking entry names alone cannot catch it:
// `lien/sortie/evil.txt` looks like a path inside the skill. Error 40 is what Linux answers when a
// link is met where none may be followed.
TEST_F(ImportSkill, UnLienDejaLaNeFaitPasSortirDuSkill) {
  fs::create_directories(skills() / "lien");
  test::DossierTemporaire dehors;
  fs::create_directory_symlink(dehors.chemin(), skills() / "lien" / "sortie");
  EXPECT_EQ(importer("lien.zip", {{"lien/SKILL.md", "x"}, {"lien/sortie/evil.txt", "non"}}),
            "erreur Too many levels of symbolic links (os error 40)");
  EXPECT_FALSE(fs::exists(dehors.chemin() / "evil.txt"));
}

TEST_F(ImportSkill, UnLienDejaLaNeLaisseCreerAucunDossierDehors) {
  fs::create_directories(skills() / "lien");
  test::DossierTemporaire dehors;
  fs::create_directory_symlink(dehors.chemin(), skills() / "lien" / "sortie");
  // A folder entry, then a file whose parents do not exist yet: neither may appear outside.
  EXPECT_EQ(
      importer("lien.zip", {{"lien/SKILL.md", "x"}, {"lien/sortie/nouveau/", ""}, {"lien/sortie/a/b.txt", "non"}}),
      "erreur Too many levels of symbolic links (os error 40)");
  EXPECT_TRUE(fs::is_empty(dehors.chemin()));
  // The first archive already fails on its folder entry. This one has none, so it reaches the
  // other path, where parent folders are created for a file.
  EXPECT_EQ(importer("lien2.zip", {{"lien/SKILL.md", "x"}, {"lien/sortie/a/b.txt", "non"}}),
            "erreur Too many levels of symbolic links (os error 40)");
  EXPECT_TRUE(fs::is_empty(dehors.chemin()));
}

// Entries are opened in archive order, even those outside the skill's folder, so one that cannot
// be opened ends the import although it would not have been unpacked.
TEST_F(ImportSkill, UneEntreeQuiNeSOuvrePasArreteLImportMemeHorsDuSkill) {
  EntreeZip chiffree("ailleurs/secret.txt", "x");
  // Bit 0 of a zip entry's flags marks it as encrypted.
  chiffree.drapeaux = 0x0001;
  struct Cas {
    std::string archive;
    std::vector<EntreeZip> entrees;
    std::string reponse;
  };
  const std::vector<Cas> cas = {
      {"chiffree.zip",
       {{"s/SKILL.md", "x"}, chiffree, {"s/apres.txt", "y"}},
       "erreur Ce .zip contient un fichier chiffré : ailleurs/secret.txt"},
      {"inconnue.zip",
       {{"s/SKILL.md", "x"}, {"LISEZMOI.txt", "z", Methode::inconnue}, {"s/apres.txt", "y"}},
       "erreur Ce .zip contient un fichier compressé d'une façon inconnue (méthode 19) : LISEZMOI.txt"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(importer(c.archive, c.entrees), c.reponse) << c.archive;
    // What came before stays; nothing after the failure is written.
    EXPECT_EQ(arbre(skills() / "s"), (std::map<std::string, std::string>{{"SKILL.md", "x"}})) << c.archive;
  }
  // In the search for the skill entry, such an entry is passed over.
  EntreeZip skill_chiffre("a/SKILL.md", "x");
  // Being encrypted, this SKILL.md is no candidate, so the answer is that none exists, not that a
  // file is encrypted.
  skill_chiffre.drapeaux = 0x0001;
  EXPECT_EQ(importer("passee.zip", {skill_chiffre}), "erreur Pas de SKILL.md dans ce .zip.");
}

}  // namespace
}  // namespace vestrio
