/*
 * Writes archives with EcrivainZip and judges them through separate zip readers instead of the
 * writer's own account. An entry goes in whole with ajouter, or in pieces with commencer, ecrire
 * and finir, and terminer completes the archive. The last test also lowers the file size limit of
 * the whole process, so that writing fails partway, and must put it back before the readers run.
 */
#include "sauvegarde/ecrivain_zip.hpp"
#include "lecteurs_zip.hpp"
#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

// The span only points into the text, which must outlive it. A temporary passed straight to
// ajouter or ecrire lasts until that call returns.
std::span<const std::uint8_t> octets_de(const std::string& texte) {
  return {reinterpret_cast<const std::uint8_t*>(texte.data()), texte.size()};
}

// The same seed gives the same bytes on each run, and random bytes hardly compress, so the size
// written stays close to the size asked for.
std::string aleatoire(std::size_t taille, unsigned graine) {
  std::mt19937 generateur(graine);
  std::string octets(taille, '\0');
  for (auto& o : octets) o = static_cast<char>(generateur());
  return octets;
}

// 2025-03-02 09:05:07 UTC.
constexpr std::time_t kInstant = 1740906307;

// The date packs the year since 1980, the month and the day in 7, 4 and 5 bits; the time packs
// hours, minutes and half seconds in 5, 6 and 5. For kInstant the year field is 45, and second 7
// is stored as 3 and read back as 6. Instants outside 1980 to 2107 all become the first moment of
// 1980.
TEST(MomentDos, HeureUtcParPasDeDeuxSecondesEtBornes) {
  struct Cas {
    std::time_t instant;
    int annee, mois, jour, heure, minute, seconde;
  };
  const std::vector<Cas> cas = {
      {kInstant, 2025, 3, 2, 9, 5, 6},
      {315532800, 1980, 1, 1, 0, 0, 0},        // first moment that fits
      {315532799, 1980, 1, 1, 0, 0, 0},        // 1979-12-31 23:59:59: before the range
      {4354819199, 2107, 12, 31, 23, 59, 58},  // last second of 2107
      {4354819200, 1980, 1, 1, 0, 0, 0},       // 2108-01-01: after the range
      {-1, 1980, 1, 1, 0, 0, 0},
  };
  for (const auto& c : cas) {
    const auto m = moment_dos(c.instant);
    EXPECT_EQ(m.date >> 9, c.annee - 1980) << c.instant;
    EXPECT_EQ((m.date >> 5) & 15, c.mois) << c.instant;
    EXPECT_EQ(m.date & 31, c.jour) << c.instant;
    EXPECT_EQ(m.heure >> 11, c.heure) << c.instant;
    EXPECT_EQ((m.heure >> 5) & 63, c.minute) << c.instant;
    EXPECT_EQ((m.heure & 31) * 2, c.seconde) << c.instant;
  }
}

struct Ecrivain : ::testing::Test {
  test::DossierTemporaire dossier;
  fs::path archive = dossier.chemin() / "essai.zip";
};

// Each entry as written and as the readers must find it.
struct Attendue {
  std::string nom;
  std::string donnees;
  Methode methode;
};

// Entries are compared by position, so attendues must follow the order of writing. The stored
// checksum has to match the one computed on reading, and the SHA-256 ties the content to the bytes
// first given, which a checksum taken over wrong data would not reveal.
void verifier_archive(const fs::path& archive, const std::vector<Attendue>& attendues) {
  const auto test = test::unzip_t(archive);
  EXPECT_EQ(test.statut, 0) << test.texte;
  const auto lu = test::lire_par_python(archive);
  ASSERT_TRUE(lu.contains("entrees")) << lu.dump();
  EXPECT_TRUE(lu["mauvaise"].is_null());
  EXPECT_EQ(lu["commentaire"], "");
  ASSERT_EQ(lu["entrees"].size(), attendues.size());
  for (std::size_t i = 0; i < attendues.size(); ++i) {
    const auto& e = lu["entrees"][i];
    const auto& a = attendues[i];
    EXPECT_EQ(e["nom"], a.nom);
    EXPECT_EQ(e["methode"], a.methode == Methode::deflate ? "deflate" : "stockee") << a.nom;
    EXPECT_EQ(e["taille"], a.donnees.size()) << a.nom;
    EXPECT_EQ(e["crc"], e["crc_calcule"]) << a.nom;
    EXPECT_EQ(e["sha256"], test::sha256(a.donnees)) << a.nom;
    EXPECT_EQ(e["utf8"], true) << a.nom;
    // Expected even of tiny and empty entries, though the archive's own end record needs no zip64
    // form here, as the next test checks with zip64_fin.
    EXPECT_EQ(e["zip64"], true) << a.nom;
  }
}

TEST_F(Ecrivain, EntreesMelangeesLuesParTroisLecteurs) {
  const std::string csv = "\xEF\xBB\xBF\"id\";\"nom\"\r\n\"1\";\"Zoé\"\r\n";
  const std::string photo = aleatoire(300'000, 1);  // spans many buffers: its header is patched on disk
  const std::string texte_long(2'000'000, 'a');     // compresses to far less than it is
  const std::string en_morceaux = aleatoire(100'000, 2);
  const std::vector<Attendue> attendues = {
      {"tableaux/contacts.csv", csv, Methode::deflate},
      {"fichiers/reçu été.pdf", photo, Methode::stockee},
      {"vide.txt", "", Methode::deflate},
      {"vide-stocke.bin", "", Methode::stockee},
      {"long.txt", texte_long, Methode::deflate},
      {"fichiers/morceaux.bin", en_morceaux, Methode::deflate},
  };
  auto ecrivain = EcrivainZip::creer(archive);
  ASSERT_TRUE(ecrivain) << ecrivain.erreur;
  // Leaves out the last entry, which is written in pieces below to go through the other way in.
  for (std::size_t i = 0; i + 1 < attendues.size(); ++i) {
    const auto& a = attendues[i];
    ASSERT_TRUE(ecrivain->ajouter(a.nom, octets_de(a.donnees), a.methode, kInstant));
  }
  ASSERT_TRUE(ecrivain->commencer(attendues.back().nom, Methode::deflate, kInstant));
  // 7'777 does not divide 100'000: twelve full pieces make 93'324 bytes, and substr cuts the
  // thirteenth to the 6'676 that remain.
  for (std::size_t fait = 0; fait < en_morceaux.size(); fait += 7'777) {
    ASSERT_TRUE(ecrivain->ecrire(octets_de(en_morceaux.substr(fait, 7'777))));
  }
  ASSERT_TRUE(ecrivain->finir());
  ASSERT_TRUE(ecrivain->terminer());
  // Equal only if nothing is still waiting in a buffer once terminer has returned.
  EXPECT_EQ(ecrivain->taille(), fs::file_size(archive));

  verifier_archive(archive, attendues);
  const auto lu = test::lire_par_python(archive);
  for (const auto& e : lu["entrees"]) EXPECT_EQ(e["date"], Json::array({2025, 3, 2, 9, 5, 6})) << e["nom"];
  EXPECT_EQ(lu["zip64_fin"], false);
  // Entry 4 is long.txt, whose two million identical letters show that deflate really shrinks the
  // data and is not just a label.
  EXPECT_LT(lu["entrees"][4]["taille_compressee"].get<std::uint64_t>(), 10'000u);
  const auto info = test::zipinfo(archive);
  EXPECT_EQ(info.statut, 0) << info.texte;
  EXPECT_NE(info.texte.find("defN 25-Mar-02 09:05 tableaux/contacts.csv"), std::string::npos) << info.texte;
  EXPECT_NE(info.texte.find("stor 25-Mar-02 09:05 fichiers/reçu été.pdf"), std::string::npos) << info.texte;
  EXPECT_NE(info.texte.find("6 files"), std::string::npos) << info.texte;
}

TEST_F(Ecrivain, ArchiveVideEstUnZipValide) {
  auto ecrivain = EcrivainZip::creer(archive);
  ASSERT_TRUE(ecrivain);
  ASSERT_TRUE(ecrivain->terminer());
  // 22 bytes is the size of a zip end record without a comment, all that an empty archive holds.
  EXPECT_EQ(fs::file_size(archive), 22u);
  const auto lu = test::lire_par_python(archive);
  EXPECT_EQ(lu["entrees"].size(), 0u) << lu.dump();
}

// The disk is full for one write, then has room again: the limit goes back up as soon as the file
// is refused a byte.
rlimit limite_d_avant{};
// Runs on SIGXFSZ, whose default action would end the process. A handler receives only the
// signal's number, which is why the limit to restore is a global.
void rendre_de_la_place(int) { setrlimit(RLIMIT_FSIZE, &limite_d_avant); }

// An entry that fails must leave no trace: the one before it stays intact, the one after it is
// written normally, and the finished archive reads as if the failed one had never been tried.
TEST_F(Ecrivain, UnDisquePleinRetireLEntreeQuiEchoueEtGardeLesAutres) {
  struct Cas {
    const char* quand;
    rlim_t limite;
    std::string premier;
    std::size_t gros;
  };
  const Cas cas[] = {
      // The large entry fails midway, long after the entry before it reached the disk.
      {"au milieu", 64 * 1024, "premier", 200'000},
      // The first entry sits whole in the buffer; the second fills it, and the flush that carries
      // the end of the first one is cut short after a few bytes.
      {"au premier vidage", 40, aleatoire(3'000, 4), 20'000},
  };
  for (const Cas& c : cas) {
    struct sigaction place {
    }, ancienne{};
    place.sa_handler = rendre_de_la_place;
    sigaction(SIGXFSZ, &place, &ancienne);
    getrlimit(RLIMIT_FSIZE, &limite_d_avant);
    rlimit limite = limite_d_avant;
    // Only the soft limit is lowered; with the hard one unchanged, the process may raise it again
    // without special rights.
    limite.rlim_cur = c.limite;
    auto ecrivain = EcrivainZip::creer(archive);
    ASSERT_TRUE(ecrivain);
    ASSERT_TRUE(ecrivain->ajouter("premier.bin", octets_de(c.premier), Methode::stockee, kInstant));
    // From here a write that crosses the limit is cut short, and the next one, with no room for a
    // single byte, raises SIGXFSZ and fails. The handler then lifts the limit, so later writes
    // succeed.
    setrlimit(RLIMIT_FSIZE, &limite);
    const auto gros = ecrivain->ajouter("gros.bin", octets_de(aleatoire(c.gros, 5)), Methode::stockee, kInstant);
    const auto apres = ecrivain->ajouter("b.txt", octets_de("second"), Methode::deflate, kInstant);
    const auto fin = ecrivain->terminer();
    // Restored here as well in case the handler never ran, and before the readers are called.
    setrlimit(RLIMIT_FSIZE, &limite_d_avant);
    sigaction(SIGXFSZ, &ancienne, nullptr);
    // 27 is EFBIG on Linux, the error of a write refused by the size limit.
    EXPECT_EQ(gros.erreur, "File too large (os error 27)") << c.quand;
    EXPECT_TRUE(apres) << c.quand << " : " << apres.erreur;
    EXPECT_TRUE(fin) << c.quand << " : " << fin.erreur;
    SCOPED_TRACE(c.quand);
    verifier_archive(archive, {{"premier.bin", c.premier, Methode::stockee}, {"b.txt", "second", Methode::deflate}});
  }
}

}  // namespace
}  // namespace vestrio
