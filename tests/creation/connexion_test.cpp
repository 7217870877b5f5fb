/*
 * Runs the sign-in through its commands against a fake tool: `claude_connexion` starts the tool in
 * a pseudo terminal, and `claude_code` types the user's code into that terminal. What the tool
 * prints comes back later as events for the address, the request for a code and the end, so a test
 * waits on `evenements` between steps instead of reading a result at once. Two plain tests pin the
 * text rules underneath, which strip escape sequences and pick out the address. The rest cover
 * replacement of a running sign-in, failed starts, and the signals and descriptors the tool
 * inherits.
 */
#include "creation/connexion.hpp"

#include "banc_creation.hpp"

#include <chrono>
#include <csignal>
#include <sstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using Liste = std::vector<std::pair<std::string, Json>>;

// The fake tool is told which code to accept, so a test chooses success or failure just by the
// code it types.
struct Connexion : test::BancCreation {
  Connexion() {
    installer_faux_claude(bin);
    scenario("connexion");
    environnement.definir("FAUX_CLAUDE_CODE_ATTENDU", "ABC-123");
  }
  // Used as an exact count inside wait conditions. The event list keeps growing during a test, so
  // a second sign-in is awaited with 2, not 1.
  static std::size_t nombre(const Liste& liste, const std::string& nom) {
    return static_cast<std::size_t>(
        std::count_if(liste.begin(), liste.end(), [&](const auto& e) { return e.first == nom; }));
  }
};

// Covers colour and cursor sequences, titles ended by BEL, links ended by ESC and a backslash, and
// two-character escapes. The last two cases end in the middle of a sequence: the unfinished part
// is dropped, so a partly read buffer never shows its raw bytes.
TEST(TerminalConnexion, LesSequencesDEchappementSontRetirees) {
  const std::pair<std::string, std::string> cas[] = {
      {"a\r\nb", "a\nb"},
      {"\x1b[1;32mvert\x1b[0m", "vert"},
      {"\x1b[2K\x1b[?25lcache", "cache"},
      {"\x1b]0;titre\x07reste", "reste"},
      {"\x1b]8;;https://x\x1b\\lien\x1b]8;;\x1b\\", "lien"},
      {"\x1b"
       "7garde\x1b"
       "8",
       "garde"},
      {"fin coupée \x1b[1;3", "fin coupée "},
      {"\x1b", ""},
  };
  for (const auto& [brut, propre] : cas) EXPECT_EQ(nettoyer_terminal(brut), propre) << brut;
}

TEST(TerminalConnexion, LAdresseEstLaPremiereAssezLongueEnHttps) {
  const std::string longue = "https://connexion.exemple.test/oauth?x=1";
  struct Cas {
    std::string texte;
    bool termine;
    std::optional<std::string> adresse;
  };
  const Cas cas[] = {
      {"Ouvre " + longue + " maintenant", false, longue},
      {"court https://a.test/123456789012 puis " + longue + "\n", false, longue},
      {"https://exactement-trente.test ", false, std::nullopt},
      {"https://exactement-trente1.test ", false, "https://exactement-trente1.test"},
      {"http://connexion.exemple.test/oauth?x=1 ", false, std::nullopt},
      {"Ouvre " + longue, false, std::nullopt},
      {"Ouvre " + longue, true, longue},
      {"Ouvre\xC2\xA0" + longue + "\xE2\x80\x83suite", false, longue},
  };
  for (const Cas& c : cas) EXPECT_EQ(adresse_connexion(c.texte, c.termine), c.adresse) << c.texte;
}

TEST_F(Connexion, LAdresseEtLaDemandeDeCodeSontRelayeesPuisLeCodeEstTapeDansLeTerminal) {
  EXPECT_EQ(appeler("claude_connexion"), "ok null");
  // Waiting for the request for a code also guarantees that the address, printed earlier, is
  // already in the list.
  auto liste = evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-code") == 1; });
  ASSERT_FALSE(liste.empty());
  EXPECT_EQ(liste[0], std::make_pair(std::string("claude-login-url"),
                                     Json("https://connexion.exemple.test/oauth/authorize?code=true&state=abc")));
  EXPECT_EQ(nombre(liste, "claude-login-url"), 1u);

  // A steady clock is used because a change of the system time must not shorten or lengthen the
  // measured pause.
  const auto avant = std::chrono::steady_clock::now();
  // White space around the code, ASCII or not (no-break space, em space), is not typed.
  EXPECT_EQ(appeler("claude_code", {{"code",
                                     "  \xC2\xA0"
                                     "ABC-123 \xE2\x80\x83\n"}}),
            "ok null");
  // The command returns only after its pause of `kPauseCodeMs`, so the caller is held for at least
  // that long.
  EXPECT_GE(std::chrono::steady_clock::now() - avant, std::chrono::milliseconds(kPauseCodeMs));
  liste = evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-fin") == 1; });
  EXPECT_EQ(liste.back(), std::make_pair(std::string("claude-login-fin"), Json(true)));
  // Output that follows the code must not make the address or the request be announced a second
  // time.
  EXPECT_EQ(nombre(liste, "claude-login-url"), 1u);
  EXPECT_EQ(nombre(liste, "claude-login-code"), 1u);
  EXPECT_EQ(test::lire_fichier_texte(journal.string() + ".code"), "ABC-123");
  // The tool ran in the profile folder with the terminal type set.
  const auto recu = journal_recu();
  EXPECT_EQ(recu.front(), "dossier=" + profil.home().string());
  EXPECT_EQ(arguments_recus(), (std::vector<std::string>{"auth", "login"}));

  // The terminal has hung up: writing into it is an error, not a silent success.
  EXPECT_EQ(appeler("claude_code", {{"code", "X"}}), "erreur Input/output error (os error 5)");
}

// Typing a wrong code still answers `ok null`: the command reports only that the text was typed.
// The verdict arrives later, as the payload of the end event.
TEST_F(Connexion, UnMauvaisCodeFinitSurFaux) {
  EXPECT_EQ(appeler("claude_connexion"), "ok null");
  evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-code") == 1; });
  EXPECT_EQ(appeler("claude_code", {{"code", "faux"}}), "ok null");
  const auto liste = evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-fin") == 1; });
  EXPECT_EQ(liste.back().second, Json(false));
}

TEST_F(Connexion, SansConnexionLeCodeAExpireEtSansOutilRienNeDemarre) {
  EXPECT_EQ(appeler("claude_code", {{"code", "ABC"}}), "erreur Relance la connexion : elle a expiré.");
  fs::remove(bin / "claude");
  EXPECT_EQ(appeler("claude_connexion"), "erreur Claude n'est pas installé sur cet ordinateur.");
  // The failed start must leave no sign-in behind, so the answer is the same as before it.
  EXPECT_EQ(appeler("claude_code", {{"code", "ABC"}}), "erreur Relance la connexion : elle a expiré.");
}

// How many descriptors of this program lead to a pseudo terminal's main side.
std::size_t terminaux_ouverts() {
  std::size_t n = 0;
  for (const auto& entree : fs::directory_iterator("/proc/self/fd")) {
    // With an error code, a descriptor closed between the listing and this read gives an empty
    // path and counts as 0 instead of throwing.
    std::error_code erreur;
    n += fs::read_symlink(entree.path(), erreur).string().find("ptmx") != std::string::npos;
  }
  return n;
}

TEST_F(Connexion, UneNouvelleConnexionRemplaceLAncienTerminal) {
  const std::size_t avant = terminaux_ouverts();
  EXPECT_EQ(appeler("claude_connexion"), "ok null");
  evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-code") == 1; });
  EXPECT_EQ(appeler("claude_connexion"), "ok null");
  evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-code") == 2; });
  // Both readers still follow their terminal; only the new sign-in keeps a writer.
  EXPECT_EQ(terminaux_ouverts(), avant + 3);
  EXPECT_EQ(appeler("claude_code", {{"code", "ABC-123"}}), "ok null");
  auto liste = evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-fin") == 1; });
  EXPECT_EQ(liste.back().second, Json(true));
  EXPECT_EQ(nombre(liste, "claude-login-url"), 2u);
}

TEST_F(Connexion, UnOutilQuiNeDemarrePasLeDitEtNeGardeAucunTerminal) {
  // Found and executable, but its interpreter does not exist: the start itself fails.
  test::ecrire_fichier_texte(bin / "claude", "#!/chemin/absent/interprete\n");
  // Without the execute permission the file might not be taken for the tool, and the test would no
  // longer reach the failing start.
  fs::permissions(bin / "claude", fs::perms::owner_all);
  EXPECT_EQ(appeler("claude_connexion"),
            "erreur Impossible de lancer le moteur de création : No such file or directory (os error 2)");
  EXPECT_EQ(appeler("claude_code", {{"code", "ABC"}}), "erreur Relance la connexion : elle a expiré.");
  // The list is shared with the threads that deliver events, so it is read under its lock.
  std::lock_guard garde(evenements->verrou);
  EXPECT_TRUE(evenements->liste.empty());
}

TEST_F(Connexion, LaConnexionDemarreAvecLesSignauxParDefautEtSeulementSonTerminal) {
  // This program ignores SIGPIPE, as the real one does; the sign-in must not inherit it.
  struct sigaction ignore {
  }, ancienne{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &ancienne);
  scenario("signaux");
  EXPECT_EQ(appeler("claude_connexion"), "ok null");
  const auto liste = evenements->attendre([](const Liste& l) { return nombre(l, "claude-login-fin") == 1; });
  // Put back before the assertion below, which leaves the test at once on failure and would
  // otherwise let later tests run with SIGPIPE ignored.
  sigaction(SIGPIPE, &ancienne, nullptr);
  ASSERT_EQ(nombre(liste, "claude-login-fin"), 1u);
  // The standard signals (1 to 31): none blocked, none ignored. The C library's own internal ones
  // (32 and 33) are its business.
  std::istringstream signaux(test::lire_fichier_texte(journal.string() + ".signaux"));
  std::map<std::string, std::uint64_t> masques;
  for (std::string nom, hex; signaux >> nom >> hex;) masques[nom] = std::stoull(hex, nullptr, 16);
  // Checked first because `[]` on a map creates a missing entry as 0, so an empty report would
  // pass the two checks below.
  ASSERT_EQ(masques.size(), 2u);
  // Signal n is bit n - 1, so the mask keeps signals 1 to 31. An inherited ignored SIGPIPE, number
  // 13, would show up as 0x1000.
  EXPECT_EQ(masques["SigBlk:"] & 0x7FFFFFFF, 0u);
  EXPECT_EQ(masques["SigIgn:"] & 0x7FFFFFFF, 0u);
  std::istringstream descripteurs(test::lire_fichier_texte(journal.string() + ".descripteurs"));
  for (std::string cible; std::getline(descripteurs, cible);) {
    EXPECT_EQ(cible.find("ptmx"), std::string::npos) << cible;
  }
}

}  // namespace
}  // namespace vestrio
