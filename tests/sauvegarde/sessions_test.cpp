/*
 * Takes zip backup sessions through their life: opening gives an id, entries are added as text or
 * raw bytes under that id, and closing or cancelling ends the session. While a session is open the
 * archive grows in a ".partiel" file beside its target, and it takes the final name on closing, so
 * an earlier archive survives until then. Finished archives are read back with the external zip
 * readers. Other tests break the sequence on purpose, with a file size limit, a killed child
 * process, exhausted memory or a held `fsync`, and check what remains on disk and which answers
 * follow.
 */
#include "commandes/appel.hpp"
#include "lecteurs_zip.hpp"
#include "lib/chemins_accordes.hpp"
#include "outils/environnement.hpp"
#include "outils/fichiers.hpp"
#include "sauvegarde/sessions_sauvegarde.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::appeler;
using test::lire_fichier_texte;

// Lists whatever is in the folder, ".partiel" files included, so comparing the whole result also
// shows that nothing stray was left behind.
std::vector<std::string> contenu(const fs::path& dossier) {
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(dossier)) noms.push_back(entree.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

Octets octets_de(const std::string& texte) { return Octets(texte.begin(), texte.end()); }

// The granted paths are state of the process, not of the fixture, so they are cleared both before
// and after each test; otherwise a grant made in one test would change what the next one is
// allowed to open.
struct Sessions : ::testing::Test {
  test::ProfilTemporaire profil;
  fs::path sauvegardes = profil.home() / "Documents" / "Brenmoor" / "Sauvegardes" / "acme";
  fs::path bureau = profil.home() / "Bureau";

  Sessions() {
    oublier_chemins_accordes();
    fs::create_directories(bureau);
    // Makes files chosen under `bureau` acceptable, while one placed directly in the home is still
    // refused.
    accorder_chemin(bureau);
  }
  ~Sessions() override { oublier_chemins_accordes(); }

  // With a null `chemin` the archive goes into the firm's folder under `nom`; with a chosen path,
  // that path decides.
  static test::Appel ouvrir(const std::string& slug, const std::string& nom, const Json& chemin = nullptr) {
    return appeler("sauvegarde_ouvrir", Json{{"slug", slug}, {"nom", nom}, {"chemin", chemin}});
  }
  // Opens a session into the firm's folder and gives its id.
  static std::string ouvrir_id(const std::string& nom) {
    const auto appel = ouvrir("acme", nom);
    EXPECT_TRUE(*appel.reponse && appel.reponse) << appel.texte();
    return appel.reponse && *appel.reponse ? (*appel.reponse)->get<std::string>() : std::string();
  }
  static std::string texte(const std::string& id, const std::string& nom, const std::string& contenu) {
    return appeler("sauvegarde_texte", Json{{"id", id}, {"nom", nom}, {"contenu", contenu}}).texte();
  }
  // Sends the content as a raw body, with id and name in the headers. The "compresser" header is
  // left out altogether for `nullopt`, which the command treats differently from an empty value.
  static std::string ajouter(const std::string& id, const std::string& nom, const std::string& donnees,
                             std::optional<std::string> compresser = std::nullopt) {
    std::map<std::string, std::string> entetes{{"id", id}, {"nom", nom}};
    if (compresser) entetes["compresser"] = *compresser;
    return appeler("sauvegarde_ajouter", octets_de(donnees), entetes).texte();
  }
  static std::string fermer(const std::string& id) { return appeler("sauvegarde_fermer", Json{{"id", id}}).texte(); }
  static std::string annuler(const std::string& id) { return appeler("sauvegarde_annuler", Json{{"id", id}}).texte(); }
};

TEST_F(Sessions, IdentifiantUuidVersion4) {
  const std::string id = ouvrir_id("a.zip");
  // Fatal on purpose: the fixed positions read below go up to 23.
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(id[i], '-');
    else
      EXPECT_NE(std::string("0123456789abcdef").find(id[i]), std::string::npos) << id;
  }
  // In the 8-4-4-4-12 layout, position 14 holds the version digit and position 19 the variant,
  // whose two leading bits are 10 and so give 8, 9, a or b.
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  EXPECT_NE(ouvrir_id("b.zip"), id);
  annuler(id);
}

TEST_F(Sessions, OuvrirParCheminChoisiOuParNom) {
  struct Cas {
    std::string slug, nom;
    Json chemin;
    std::string erreur;  // empty: accepted
    fs::path fichier;    // where the archive must then be
  };
  // A chosen path wins over the name, and a blank one falls back to it. Chosen paths must be
  // absolute, end in .zip with something before it, and lie under a grant. Names lose their
  // accents ("café 2024" gives "caf 2024"), so "é.zip" shrinks to a bare extension and is refused,
  // as is a name that climbs out of the folder. A zero byte is refused in either form.
  const std::vector<Cas> cas = {
      {"acme", "ignoré", (bureau / "Copie.ZIP").string(), "", bureau / "Copie.ZIP"},
      {"acme", "x.zip", (bureau / ".zip").string(), "Choisis un fichier .zip", {}},
      {"acme", "x.zip", "Copie.zip", "Choisis un fichier .zip", {}},
      {"acme", "x.zip", (bureau / "Copie.zip.txt").string(), "Choisis un fichier .zip", {}},
      {"acme", "x.zip", (bureau / "..").string(), "Choisis un fichier .zip", {}},
      {"acme", "x.zip", (bureau / "zip").string(), "Choisis un fichier .zip", {}},
      {"acme", "x.zip", (profil.home() / "ailleurs.zip").string(), "Chemin non autorisé.", {}},
      {"acme", "x.zip", (bureau / "a\0b.zip").string() + std::string(1, '\0') + ".zip", "Chemin non autorisé.", {}},
      {"acme", "Copie 1.zip", "   ", "", sauvegardes / "Copie 1.zip"},
      {"acme", "Vestrio-café 2024.zip", nullptr, "", sauvegardes / "Vestrio-caf 2024.zip"},
      {"acme", "Copie.ZIP", nullptr, "", sauvegardes / "Copie.ZIP"},
      {"acme", "", nullptr, "Nom de sauvegarde invalide", {}},
      {"acme", ".zip", nullptr, "Nom de sauvegarde invalide", {}},
      {"acme", "é.zip", nullptr, "Nom de sauvegarde invalide", {}},
      {"acme", "copie.tar", nullptr, "Nom de sauvegarde invalide", {}},
      {"acme", "../../../x.zip", nullptr, "Nom de sauvegarde invalide", {}},
      {"acme", std::string("a\0.zip", 6), nullptr, "Chemin non autorisé.", {}},
      {"é", "a.zip", nullptr, "Entreprise invalide", {}},
  };
  for (const auto& c : cas) {
    const auto appel = ouvrir(c.slug, c.nom, c.chemin);
    ASSERT_TRUE(appel.reponse) << c.nom;
    // A refused case ends here: it gave no id, so there is no session to close.
    if (!c.erreur.empty()) {
      EXPECT_EQ(appel.texte(), "erreur " + c.erreur) << c.nom << " " << c.chemin;
      continue;
    }
    ASSERT_TRUE(*appel.reponse) << appel.texte() << " " << c.chemin;
    const std::string id = appel.reponse->valeur.value().get<std::string>();
    // The copy is needed because `+=` changes the path in place; it appends the suffix without a
    // separator, giving "Copie.ZIP.partiel".
    EXPECT_TRUE(fs::exists(fs::path(c.fichier) += ".partiel")) << c.fichier;
    const auto fin = appeler("sauvegarde_fermer", Json{{"id", id}});
    ASSERT_TRUE(*fin.reponse && fin.reponse) << fin.texte();
    // The size on disk is measured after the close, so the "taille" answered must be that of the
    // finished archive.
    EXPECT_EQ(json_compact(fin.reponse->valeur.value()), json_compact(Json{{"chemin", c.fichier.string()},
                                                                           {"nom", c.fichier.filename().string()},
                                                                           {"taille", fs::file_size(c.fichier)}}));
  }
  // The refused cases left no file in either folder, and closing removed the ".partiel" names.
  EXPECT_EQ(contenu(bureau), std::vector<std::string>{"Copie.ZIP"});
  EXPECT_EQ(contenu(sauvegardes), (std::vector<std::string>{"Copie 1.zip", "Copie.ZIP", "Vestrio-caf 2024.zip"}));
}

TEST_F(Sessions, NomsDesEntreesNettoyesEtDedoublonnes) {
  const std::string id = ouvrir_id("noms.zip");
  // The order counts, since each answer depends on the names already taken. ".." and "." parts are
  // dropped, not resolved ("a/../b.txt" gives "a/b.txt"), and a backslash separates like a slash.
  // The number goes before the last dot of the last part: "...." gives "... (2).". A leading dot
  // starts no extension, hence ".env (2)", and a dot in a folder name is ignored. An existing
  // "(2)" is plain text and is not counted up.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"photo.jpg", "ok \"photo.jpg\""},
      {"photo.jpg", "ok \"photo (2).jpg\""},
      {"photo.jpg", "ok \"photo (3).jpg\""},
      {"a/../b.txt", "ok \"a/b.txt\""},
      {"a\\.\\b.txt", "ok \"a/b (2).txt\""},
      {"../../x", "ok \"x\""},
      {"/etc/passwd", "ok \"etc/passwd\""},
      {"///", "erreur Nom de fichier vide"},
      {"..", "erreur Nom de fichier vide"},
      {"./..\\.", "erreur Nom de fichier vide"},
      {"", "erreur Nom de fichier vide"},
      {"....", "ok \"....\""},
      {"....", "ok \"... (2).\""},
      {"archive.tar.gz", "ok \"archive.tar.gz\""},
      {"archive.tar.gz", "ok \"archive.tar (2).gz\""},
      {".env", "ok \".env\""},
      {".env", "ok \".env (2)\""},
      {"dossier.2024/notes", "ok \"dossier.2024/notes\""},
      {"dossier.2024/notes", "ok \"dossier.2024/notes (2)\""},
      {"rapport (2).pdf", "ok \"rapport (2).pdf\""},
      {"rapport (2).pdf", "ok \"rapport (2) (2).pdf\""},
      {std::string("a\0b", 3), "erreur Chemin non autorisé."},
  };
  std::vector<std::string> ecrits;
  for (const auto& [nom, attendu] : cas) {
    EXPECT_EQ(texte(id, nom, nom), attendu) << nom;
    // Keeps the name the command answered, in order of writing, for comparison with the archive's
    // own list.
    if (attendu.starts_with("ok ")) ecrits.push_back(Json::parse(attendu.substr(3)).get<std::string>());
  }
  ASSERT_TRUE(fermer(id).starts_with("ok "));
  const auto lu = test::lire_par_python(sauvegardes / "noms.zip");
  // The refused names must have added no entry; the loop below also relies on the two sizes being
  // equal.
  ASSERT_EQ(lu["entrees"].size(), ecrits.size()) << lu.dump();
  for (std::size_t i = 0; i < ecrits.size(); ++i) EXPECT_EQ(lu["entrees"][i]["nom"], ecrits[i]);
  EXPECT_EQ(test::unzip_t(sauvegardes / "noms.zip").statut, 0);
}

TEST_F(Sessions, FichiersBrutsEnteteCompresserEtNomsEncodes) {
  const std::string id = ouvrir_id("bruts.zip");
  // Very compressible, so a "stockee" result comes from the header and not from the content.
  const std::string donnees(5000, 'z');
  struct Cas {
    std::string nom;
    std::optional<std::string> compresser;
    std::string attendu;
    std::string methode;
  };
  // A missing header or "1" compresses; other values, "true" and the empty string included, store.
  // Names are percent-decoded: %2F becomes a folder separator, a "%" without two hex digits after
  // it stays as it is ("100%.txt", "fin%4"), and a byte that is not valid UTF-8, such as a lone
  // E9, becomes U+FFFD.
  const std::vector<Cas> cas = {
      {"sans.txt", std::nullopt, "sans.txt", "deflate"},
      {"un.txt", "1", "un.txt", "deflate"},
      {"zero.jpg", "0", "zero.jpg", "stockee"},
      {"vrai.txt", "true", "vrai.txt", "stockee"},
      {"vide.txt", "", "vide.txt", "stockee"},
      {"re%C3%A7u.pdf", "0", "reçu.pdf", "stockee"},
      {"100%.txt", std::nullopt, "100%.txt", "deflate"},
      {"Factures%2F%C3%A9t%C3%A9%202026.pdf", "0", "Factures/été 2026.pdf", "stockee"},
      {"%E9t%C3%A9.txt", std::nullopt, "\xEF\xBF\xBDt\xC3\xA9.txt", "deflate"},
      {"fin%4", std::nullopt, "fin%4", "deflate"},
  };
  for (const auto& c : cas) EXPECT_EQ(ajouter(id, c.nom, donnees, c.compresser), "ok " + json_compact(Json(c.attendu)));
  EXPECT_EQ(ajouter(id, "vide.bin", "", "0"), "ok \"vide.bin\"");
  // The zero byte appears only once the name is decoded, and it is still refused. Nothing is
  // added, so the archive holds the cases plus "vide.bin".
  EXPECT_EQ(ajouter(id, "%00.txt", "x"), "erreur Chemin non autorisé.");
  ASSERT_TRUE(fermer(id).starts_with("ok "));
  const auto lu = test::lire_par_python(sauvegardes / "bruts.zip");
  ASSERT_EQ(lu["entrees"].size(), cas.size() + 1) << lu.dump();
  for (std::size_t i = 0; i < cas.size(); ++i) {
    EXPECT_EQ(lu["entrees"][i]["nom"], cas[i].attendu);
    EXPECT_EQ(lu["entrees"][i]["methode"], cas[i].methode) << cas[i].nom;
    EXPECT_EQ(lu["entrees"][i]["sha256"], test::sha256(donnees));
  }
  // "vide.bin" was added last, so it sits just after the cases.
  EXPECT_EQ(lu["entrees"][cas.size()]["taille"], 0);
}

TEST_F(Sessions, TexteEcritTelQuelEtHorodateMaintenant) {
  const std::string id = ouvrir_id("texte.zip");
  const std::string json = "{\n \"format\": \"vestrio-sauvegarde\",\n \"nom\": \"Zoé « ; »\"\n}";
  const std::time_t avant = std::time(nullptr);
  EXPECT_EQ(texte(id, "donnees-completes.json", json), "ok \"donnees-completes.json\"");
  ASSERT_TRUE(fermer(id).starts_with("ok "));
  const auto lu = test::lire_par_python(sauvegardes / "texte.zip");
  const auto& e = lu["entrees"][0];
  // Equal hashes show that line breaks, spacing and accented characters went in unchanged.
  EXPECT_EQ(e["sha256"], test::sha256(json));
  EXPECT_EQ(e["methode"], "deflate");
  std::tm t{};
  // The entry's date is expected in UTC, not local time. `tm_year` counts from 1900, hence the
  // addition.
  gmtime_r(&avant, &t);
  EXPECT_EQ(e["date"][0], t.tm_year + 1900);
  EXPECT_EQ(e["date"][3], t.tm_hour);
}

TEST_F(Sessions, CycleDeVieFermerAnnulerEtInconnus) {
  fs::create_directories(sauvegardes);
  // Stands for an earlier backup: opening a session on the same name must leave it readable, and
  // closing must replace it.
  std::ofstream(sauvegardes / "X.zip") << "ancienne archive";
  const std::string id = ouvrir_id("X.zip");
  EXPECT_EQ(lire_fichier_texte(sauvegardes / "X.zip"), "ancienne archive");
  EXPECT_EQ(texte(id, "a.txt", "A"), "ok \"a.txt\"");
  EXPECT_TRUE(fermer(id).starts_with("ok {\"chemin\":"));
  EXPECT_EQ(contenu(sauvegardes), std::vector<std::string>{"X.zip"});
  EXPECT_EQ(test::lire_par_python(sauvegardes / "X.zip")["entrees"][0]["nom"], "a.txt");

  const std::string inconnu = "00000000-0000-4000-8000-000000000000";
  // The calls run while this list is built, from top to bottom, so `id` is already closed for the
  // first four. Cancelling answers "ok null" for a closed, unknown or malformed id, whereas the
  // other commands report the session as not found.
  const std::vector<std::pair<std::string, std::string>> apres = {
      {fermer(id), "erreur Sauvegarde introuvable"},
      {texte(id, "b.txt", "B"), "erreur Sauvegarde introuvable"},
      {ajouter(id, "b.txt", "B"), "erreur Sauvegarde introuvable"},
      {annuler(id), "ok null"},
      {fermer(inconnu), "erreur Sauvegarde introuvable"},
      {texte(inconnu, "b.txt", "B"), "erreur Sauvegarde introuvable"},
      {ajouter(inconnu, "b.txt", "B"), "erreur Sauvegarde introuvable"},
      {annuler(inconnu), "ok null"},
      {annuler("pas un identifiant"), "ok null"},
  };
  for (const auto& [obtenu, attendu] : apres) EXPECT_EQ(obtenu, attendu);

  const std::string annulee = ouvrir_id("Y.zip");
  EXPECT_EQ(texte(annulee, "a.txt", "A"), "ok \"a.txt\"");
  EXPECT_EQ(annuler(annulee), "ok null");
  // Cancelling deleted "Y.zip.partiel" and created no "Y.zip".
  EXPECT_EQ(contenu(sauvegardes), std::vector<std::string>{"X.zip"});
  EXPECT_EQ(fermer(annulee), "erreur Sauvegarde introuvable");
}

TEST_F(Sessions, DeuxSessionsVersLeMemeFichier) {
  const std::string premiere = ouvrir_id("Meme.zip");
  // The refusal must not disturb the first session, which goes on to write and close below.
  EXPECT_EQ(ouvrir("acme", "Meme.zip").texte(), "erreur Une sauvegarde est déjà en cours vers ce fichier.");
  // The same file reached through a chosen path, written another way.
  accorder_chemin(sauvegardes);
  // The "." part makes the text differ from the path already reserved, so the reservation has to
  // compare normalised paths. Without the grant just above, the answer would be about an
  // unauthorised path instead.
  EXPECT_EQ(ouvrir("acme", "x.zip", (sauvegardes / "." / "Meme.zip").string()).texte(),
            "erreur Une sauvegarde est déjà en cours vers ce fichier.");
  EXPECT_EQ(texte(premiere, "a.txt", "A"), "ok \"a.txt\"");
  ASSERT_TRUE(fermer(premiere).starts_with("ok "));
  const std::string seconde = ouvrir_id("Meme.zip");
  // Cancelling drops the second session's work, not the archive the first one finished.
  EXPECT_EQ(annuler(seconde), "ok null");
  EXPECT_EQ(test::lire_par_python(sauvegardes / "Meme.zip")["entrees"][0]["nom"], "a.txt");
}

// A sync held back: once armed, the next fsync of the process waits until the test lets it go.
struct SyncRetenue {
  // Guards the three flags, which the test thread and the thread inside `fsync` both use. `armee`
  // asks for the next call to be held, `retenue` reports that it has arrived, and `lachee` lets it
  // go on.
  std::mutex verrou;
  std::condition_variable changement;
  bool armee = false;
  bool retenue = false;
  bool lachee = false;
};

// Built on first use, so it is ready however early something in the process calls `fsync`.
SyncRetenue& sync_retenue() {
  static SyncRetenue instance;
  return instance;
}

}  // namespace
}  // namespace vestrio

// Takes the place of the C library's fsync in this test program; it passes every call through,
// save the one a test holds back.
extern "C" int fsync(int fd) {
  auto& s = vestrio::sync_retenue();
  {
    // The lock lives in this inner block so that it is released before the real sync below.
    std::unique_lock attente(s.verrou);
    if (s.armee) {
      // Disarmed before waiting, so one call is held and any later one goes straight through.
      s.armee = false;
      s.retenue = true;
      s.changement.notify_all();
      // Waiting releases `verrou`, which lets the test take it to set `lachee`; the condition
      // covers spurious wake-ups.
      s.changement.wait(attente, [&] { return s.lachee; });
    }
  }
  // The system call is made directly because calling `fsync` here would come back into this
  // function. `syscall` keeps the same convention: -1 with `errno` set on failure.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace vestrio {
namespace {

TEST_F(Sessions, LeCheminFinalResteReserveJusquALaFinDeLaFermeture) {
  const std::string premiere = ouvrir_id("Lente.zip");
  ASSERT_EQ(texte(premiere, "a.txt", std::string(50'000, 'a')), "ok \"a.txt\"");
  auto& s = sync_retenue();
  {
    // The flags are reset together before the closing thread starts, so its first sync is the one
    // held.
    std::lock_guard garde(s.verrou);
    s.armee = true;
    s.lachee = false;
    s.retenue = false;
  }
  std::string fermeture;
  std::thread fermer_lentement([&] { fermeture = fermer(premiere); });
  {
    std::unique_lock attente(s.verrou);
    // The condition is checked before sleeping, so a sync already held by the time this thread
    // gets here is not missed.
    ASSERT_TRUE(s.changement.wait_for(attente, std::chrono::minutes(1), [&] { return s.retenue; }));
  }
  // The close is between its last write and its rename: the path is still taken.
  const std::string pendant = ouvrir("acme", "Lente.zip").texte();
  {
    // The second opening has been answered by now, with the close still held; from here the close
    // may finish.
    std::lock_guard garde(s.verrou);
    s.lachee = true;
    s.changement.notify_all();
  }
  // `fermeture` is written by the other thread and may be read only after this join.
  fermer_lentement.join();
  EXPECT_EQ(pendant, "erreur Une sauvegarde est déjà en cours vers ce fichier.");
  EXPECT_TRUE(fermeture.starts_with("ok ")) << fermeture;
  EXPECT_EQ(test::unzip_t(sauvegardes / "Lente.zip").statut, 0);
  const auto lu = test::lire_par_python(sauvegardes / "Lente.zip");
  ASSERT_EQ(lu["entrees"].size(), 1u) << lu.dump();
  EXPECT_EQ(lu["entrees"][0]["sha256"], test::sha256(std::string(50'000, 'a')));
  // Once the close has finished, the path is free again.
  EXPECT_EQ(annuler(ouvrir_id("Lente.zip")), "ok null");
  EXPECT_EQ(contenu(sauvegardes), std::vector<std::string>{"Lente.zip"});
}

// The file may not grow past the limit given: what a full disk does to the archive.
struct DisqueLimite {
  // The limit and signal handling found on entry, put back by the destructor.
  rlimit avant{};
  struct sigaction ancienne {};
  explicit DisqueLimite(rlim_t octets) {
    struct sigaction ignore {};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, the error 27 the tests expect.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &ancienne);
    getrlimit(RLIMIT_FSIZE, &avant);
    rlimit limite = avant;
    // Only the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again. The limit holds for every file the process writes, so the object should live no
    // longer than the calls under test.
    limite.rlim_cur = octets;
    setrlimit(RLIMIT_FSIZE, &limite);
  }
  ~DisqueLimite() {
    // The limit is lifted before the signal gets its former handling back, so no write can meet
    // the limit with the default action in place.
    setrlimit(RLIMIT_FSIZE, &avant);
    sigaction(SIGXFSZ, &ancienne, nullptr);
  }
};

// The fixed seed gives the same bytes on each run, and such bytes hardly compress, so the written
// size stays close to `taille`.
std::string aleatoire(std::size_t taille) {
  std::mt19937 generateur(7);
  std::string octets(taille, '\0');
  for (auto& o : octets) o = static_cast<char>(generateur());
  return octets;
}

TEST_F(Sessions, DisquePleinEnAjoutantPuisAnnuler) {
  fs::create_directories(sauvegardes);
  std::ofstream(sauvegardes / "Plein.zip") << "archive d'avant";
  const std::string id = ouvrir_id("Plein.zip");
  {
    // 64 KiB is ample for the short text but not for the 200,000 bytes stored next.
    DisqueLimite disque(64 * 1024);
    EXPECT_EQ(texte(id, "a.txt", "petit"), "ok \"a.txt\"");
    // A failed addition does not end the session, unlike a failed close: the ".partiel" file stays
    // and further entries are accepted.
    EXPECT_EQ(ajouter(id, "photo.jpg", aleatoire(200'000), "0"), "erreur File too large (os error 27)");
    EXPECT_EQ(lire_fichier_texte(sauvegardes / "Plein.zip"), "archive d'avant");
    EXPECT_EQ(contenu(sauvegardes), (std::vector<std::string>{"Plein.zip", "Plein.zip.partiel"}));
    // The name stays reserved and the session open.
    EXPECT_EQ(texte(id, "photo.jpg", "petit"), "ok \"photo (2).jpg\"");
  }
  // Cancelling after the failure still removes the ".partiel" file and leaves the earlier archive
  // as it was.
  EXPECT_EQ(annuler(id), "ok null");
  EXPECT_EQ(contenu(sauvegardes), std::vector<std::string>{"Plein.zip"});
  EXPECT_EQ(lire_fichier_texte(sauvegardes / "Plein.zip"), "archive d'avant");
}

TEST_F(Sessions, DisquePleinEnFermantLaissePartiel) {
  fs::create_directories(sauvegardes);
  std::ofstream(sauvegardes / "Plein.zip") << "archive d'avant";
  const std::string id = ouvrir_id("Plein.zip");
  // Entries fit, their directory does not.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(texte(id, "n" + std::to_string(i), ""), "ok \"n" + std::to_string(i) + "\"");
  const auto taille = fs::file_size(fs::path(sauvegardes / "Plein.zip.partiel"));
  {
    // The limit sits 8,292 bytes above the current size on disk. The directory written on closing
    // takes 46 bytes plus the name for each entry, so at least 300 × 46 = 13,800 bytes, and cannot
    // fit.
    DisqueLimite disque(taille + 8192 + 100);
    EXPECT_EQ(fermer(id), "erreur File too large (os error 27)");
  }
  // The failed close has already ended the session, so it can be neither retried nor cancelled by
  // id; the ".partiel" file stays and the earlier archive is intact.
  EXPECT_EQ(fermer(id), "erreur Sauvegarde introuvable");
  EXPECT_EQ(lire_fichier_texte(sauvegardes / "Plein.zip"), "archive d'avant");
  EXPECT_EQ(contenu(sauvegardes), (std::vector<std::string>{"Plein.zip", "Plein.zip.partiel"}));
}

TEST_F(Sessions, ProgrammeTueEnPleineEcriture) {
  fs::create_directories(sauvegardes);
  std::ofstream(sauvegardes / "Tue.zip") << "archive d'avant";
  // The child gets its own copy of the session map and works in the same folders, so the parent
  // can look at the files it leaves.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child writes without the dispatcher's threads, then dies with its session open.
    const auto ouvert = sauvegarde_ouvrir("acme", "Tue.zip", std::nullopt);
    // `_exit` skips destructors and exit handlers, so the child does not clean up the fixture it
    // shares with the parent.
    if (!ouvert) _exit(3);
    const std::string id = ouvert.valeur.value().get<std::string>();
    const std::string donnees = aleatoire(100'000);
    // Stored rather than compressed: 20 × 100,000 = 2,000,000 bytes of content, all under one name
    // that gets numbered on each repeat.
    for (int i = 0; i < 20; ++i) sauvegarde_ajouter(Octets(donnees.begin(), donnees.end()), id, "f.bin", "0");
    ::raise(SIGKILL);
    _exit(4);
  }
  int statut = 0;
  waitpid(pid, &statut, 0);
  // Shows that the child reached its `SIGKILL`; an early `_exit` would count as a normal end.
  ASSERT_TRUE(WIFSIGNALED(statut)) << statut;
  EXPECT_EQ(lire_fichier_texte(sauvegardes / "Tue.zip"), "archive d'avant");
  EXPECT_EQ(contenu(sauvegardes), (std::vector<std::string>{"Tue.zip", "Tue.zip.partiel"}));
  // The bound is below the 2,000,000 bytes added, which leaves room for data that had not reached
  // the file when the process died.
  EXPECT_GT(fs::file_size(fs::path(sauvegardes / "Tue.zip.partiel")), 1'900'000u);
  // The zip directory is written on closing, so a reader must refuse this unfinished file.
  EXPECT_NE(test::unzip_t(sauvegardes / "Tue.zip.partiel").statut, 0);
}

// A command that ends abnormally while it holds the session map (here memory running out while it
// cleans an entry name) leaves the map poisoned for the rest of the process: every later command
// answers "verrou", opening included. In a child, so the poison stays there.
TEST_F(Sessions, UnArretAnormalSousLeVerrouEmpoisonneLaTable) {
  fs::create_directories(sauvegardes);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const auto ouvert = sauvegarde_ouvrir("acme", "Poison.zip", std::nullopt);
    if (!ouvert) _exit(3);
    const std::string id = ouvert.valeur.value().get<std::string>();
    // Allocated before the memory limit is set, so the failure comes from the command's own work
    // and not from building the name.
    const std::string nom_enorme(256u << 20, 'n');
    long pages = 0;
    // The first number in this file is the process's total virtual size in pages, the quantity
    // `RLIMIT_AS` bounds.
    std::ifstream("/proc/self/statm") >> pages;
    rlimit avant{};
    getrlimit(RLIMIT_AS, &avant);
    // Leaves 64 MiB above present use, while another copy of the name would need 256 MiB.
    const rlimit serree{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20),
                        avant.rlim_max};
    if (setrlimit(RLIMIT_AS, &serree) != 0) _exit(4);
    bool arret_anormal = false;
    try {
      sauvegarde_texte(id, nom_enorme, "x");
    } catch (const std::bad_alloc&) {
      arret_anormal = true;
    }
    // Memory is given back before the next calls, so an error from them comes from the poisoned
    // map and not from another failed allocation.
    setrlimit(RLIMIT_AS, &avant);
    if (!arret_anormal) _exit(5);
    // Telling, because cancelling otherwise answers success even for an unknown id.
    const auto annule = sauvegarde_annuler(id);
    const auto rouvert = sauvegarde_ouvrir("acme", "Autre.zip", std::nullopt);
    const auto ecrit = sauvegarde_texte(id, "a.txt", "A");
    const bool tous_verrou = !annule && annule.erreur == "verrou" && !rouvert && rouvert.erreur == "verrou" && !ecrit &&
                             ecrit.erreur == "verrou";
    // Each exit code marks the step that failed, and the parent's last check prints it.
    _exit(tous_verrou ? 0 : 6);
  }
  int statut = 0;
  waitpid(pid, &statut, 0);
  ASSERT_TRUE(WIFEXITED(statut)) << statut;
  EXPECT_EQ(WEXITSTATUS(statut), 0);
  // The parent's map is untouched.
  const std::string id = ouvrir_id("Sain.zip");
  EXPECT_EQ(annuler(id), "ok null");
}

TEST_F(Sessions, SoixanteDixMilleEntreesEnZip64) {
  const std::string id = ouvrir_id("Grand.zip");
  // Past 65,535, the most the classic 16-bit entry count can hold, so the archive needs the Zip64
  // end records checked below.
  constexpr int kNombre = 70'000;
  for (int i = 0; i < kNombre; ++i) {
    // The content differs from the number in the name, so a shifted entry would show: "t/2.txt"
    // holds "14".
    const auto reponse = texte(id, "t/" + std::to_string(i) + ".txt", std::to_string(i * 7));
    ASSERT_EQ(reponse, "ok \"t/" + std::to_string(i) + ".txt\"");
  }
  ASSERT_TRUE(fermer(id).starts_with("ok "));
  const auto archive = sauvegardes / "Grand.zip";
  EXPECT_EQ(test::unzip_t(archive).statut, 0);
  const auto info = test::zipinfo(archive);
  EXPECT_NE(info.texte.find("70000 files"), std::string::npos) << info.texte.substr(info.texte.size() - 300);
  const auto lu = test::lire_par_python(archive);
  EXPECT_TRUE(lu["mauvaise"].is_null());
  EXPECT_EQ(lu["zip64_fin"], true);
  // Fatal, since the loop below indexes up to `kNombre`.
  ASSERT_EQ(lu["entrees"].size(), static_cast<std::size_t>(kNombre));
  for (int i = 0; i < kNombre; ++i) {
    const auto& e = lu["entrees"][static_cast<std::size_t>(i)];
    ASSERT_EQ(e["nom"], "t/" + std::to_string(i) + ".txt");
    ASSERT_EQ(e["sha256"], test::sha256(std::to_string(i * 7)));
  }
}

TEST_F(Sessions, DeuxSessionsEnParallele) {
  const std::string a = ouvrir_id("A.zip");
  const std::string b = ouvrir_id("B.zip");
  // Each entry has its own length, 1,000 to 1,199 bytes, and repeats its session's letter, so
  // bytes that strayed between sessions or entries would change a hash.
  const auto remplir = [](const std::string& id, const std::string& prefixe) {
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(ajouter(id, prefixe + std::to_string(i), std::string(1000 + i, prefixe[0])),
                "ok \"" + prefixe + std::to_string(i) + "\"");
    }
  };
  // `std::thread` copies the id and the prefix, so the two threads share no argument; what they
  // have in common is the commands' own state.
  std::thread premier(remplir, a, "a");
  std::thread second(remplir, b, "b");
  premier.join();
  second.join();
  ASSERT_TRUE(fermer(a).starts_with("ok "));
  ASSERT_TRUE(fermer(b).starts_with("ok "));
  // Each archive must hold its own 200 entries in the order they were added, although the two were
  // written at the same time.
  for (const auto& [nom, lettre] : {std::pair{"A.zip", 'a'}, std::pair{"B.zip", 'b'}}) {
    EXPECT_EQ(test::unzip_t(sauvegardes / nom).statut, 0);
    const auto lu = test::lire_par_python(sauvegardes / nom);
    ASSERT_EQ(lu["entrees"].size(), 200u);
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(lu["entrees"][static_cast<std::size_t>(i)]["sha256"], test::sha256(std::string(1000 + i, lettre)));
    }
  }
}

}  // namespace
}  // namespace vestrio
