/*
 * Starts runs of the fake tool with `lancer`, stops them with `arreter`, and checks what the tool
 * received and what came back. A run answers at once with an id; its output lines, error lines and
 * end then arrive as events carrying that id, so tests wait for the end before they read the
 * journal written by the tool. Runs in progress are kept in `etat.lancements`, a map guarded by
 * its lock. The refusal tests check that no tool ran and, in most cases, that the map stayed
 * empty.
 */
#include "creation/lancements.hpp"

#include "banc_creation.hpp"

#include <algorithm>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::BancCreation;
using Liste = std::vector<std::pair<std::string, Json>>;

struct Lancement : BancCreation {
  Lancement() { installer_faux_claude(bin); }

  // Starts a run and gives its id.
  std::string lancer(const Json& corps) {
    const std::string reponse = appeler("lancer", corps);
    EXPECT_TRUE(reponse.starts_with("ok \"")) << reponse;
    // The expectation above records a failure but does not stop, so a refused start returns an
    // empty id here instead of parsing an error text as JSON.
    if (!reponse.starts_with("ok \"")) return {};
    return Json::parse(reponse.substr(3)).get<std::string>();
  }

  // The lines of one event for this run, in the order they came.
  static std::vector<std::string> lignes(const Liste& liste, const std::string& nom, const std::string& run) {
    std::vector<std::string> trouvees;
    for (const auto& [recu, charge] : liste) {
      // The name is compared first: other events may have a payload without `run`, and reading a
      // missing key of a constant Json is not allowed.
      if (recu == nom && charge["run"] == run) trouvees.push_back(charge["ligne"].get<std::string>());
    }
    return trouvees;
  }
};

// The comparison is exact, so order counts too. The message directly follows `-p` as a single
// argument, line break included, and each allowed tool is an argument of its own.
std::vector<std::string> arguments_attendus(const std::string& message) {
  return {"-p",
          message,
          "--output-format",
          "stream-json",
          "--verbose",
          "--append-system-prompt",
          kTexteSysteme,
          "--permission-mode",
          "acceptEdits",
          "--allowedTools",
          "Bash",
          "Read",
          "Write",
          "Edit",
          "Glob",
          "Grep",
          "WebSearch",
          "WebFetch",
          "Skill",
          "TodoWrite"};
}

// Variables that would tie the tool to another session or server are removed, while the API key
// stays. `CLAUDE_CODEX` begins with `CLAUDE_CODE` yet must survive, so the cleaning cannot remove
// everything with that prefix.
TEST_F(Lancement, LOutilRecoitSesArgumentsSonDossierEtUnEnvironnementNettoye) {
  environnement.definir("CLAUDECODE", "1");
  environnement.definir("CLAUDE_CODE_SSE_PORT", "1");
  environnement.definir("ANTHROPIC_BASE_URL", "http://ailleurs");
  environnement.definir("ANTHROPIC_API_KEY", "gardee");
  environnement.definir("CLAUDE_CODEX", "gardee");
  scenario("rien");
  struct Cas {
    Json session;
    std::vector<std::string> suite;
  };
  // A missing session and an empty one both start a new conversation; only a real id adds
  // `--resume`.
  const Cas cas[] = {{nullptr, {}}, {"", {}}, {"sess-42", {"--resume", "sess-42"}}};
  for (const Cas& c : cas) {
    Json corps = {{"marque", "acme"}, {"message", "Un carrousel\nsur deux lignes"}};
    if (!c.session.is_null()) corps["session"] = c.session;
    const std::string run = lancer(corps);
    // The journal is complete only once the tool has ended.
    evenements->attendre_evenement("claude-fin", run);
    auto attendus = arguments_attendus("Un carrousel\nsur deux lignes");
    attendus.insert(attendus.end(), c.suite.begin(), c.suite.end());
    EXPECT_EQ(arguments_recus(), attendus) << c.session;
  }
  const auto recu = journal_recu();
  ASSERT_FALSE(recu.empty());
  EXPECT_EQ(recu.front(), "dossier=" + marque("acme").string());
  std::vector<std::string> noms;
  for (const auto& ligne : recu) {
    // The prefixes are wider than the names being set, so an unexpected variable of these families
    // would show up in the list as well.
    if (ligne.starts_with("env=CLAUDE") || ligne.starts_with("env=ANTHROPIC") || ligne.starts_with("env=BRENMOOR"))
      noms.push_back(ligne.substr(4));
  }
  // The order of environment variables carries no meaning, so it is fixed before comparing.
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"ANTHROPIC_API_KEY", "BRENMOOR_SORTIES", "CLAUDE_CODEX"}));
  for (const char* dossier : {"posts", "uploads", "sorties"}) EXPECT_TRUE(fs::is_directory(marque("acme") / dossier));
}

TEST_F(Lancement, LesLignesArriventDansLOrdreEtLaFinApresLaDerniere) {
  scenario("lignes");
  const std::string run = lancer({{"marque", "acme"}, {"message", "m"}});
  // The id has the text form of a random UUID: 36 characters, with the version digit 4 at index
  // 14.
  EXPECT_EQ(run.size(), 36u);
  EXPECT_EQ(run[14], '4');
  // Both conditions are needed because nothing here promises that the error lines come before the
  // end; that order is checked only for `claude-evt`.
  const auto liste = evenements->attendre([&](const Liste& l) {
    return lignes(l, "claude-err", run).size() == 2 && lignes(l, "claude-fin", run).size() == 1;
  });
  // One carriage return before the line feed is removed, one inside a line is kept, and a last
  // line without a line feed is still delivered.
  EXPECT_EQ(lignes(liste, "claude-evt", run),
            (std::vector<std::string>{R"({"type":"system"})", "CR final", "CR\rdedans", "sans fin de ligne"}));
  EXPECT_EQ(lignes(liste, "claude-err", run), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_EQ(lignes(liste, "claude-fin", run), std::vector<std::string>{"3"});
  // Nothing of the output comes after the end; the payload keeps its keys in order.
  const auto fin = std::find_if(liste.begin(), liste.end(), [](const auto& e) { return e.first == "claude-fin"; });
  EXPECT_TRUE(std::none_of(fin, liste.end(), [](const auto& e) { return e.first == "claude-evt"; }));
  EXPECT_EQ(json_compact(fin->second), R"({"run":")" + run + R"(","ligne":"3"})");
}

// After the invalid line nothing more is delivered, but reading goes on. If it stopped, the tool
// could block on a full pipe or be ended by SIGPIPE, and the exit code would not be 0.
TEST_F(Lancement, UneLigneInvalideArreteLaLivraisonMaisLeTubeEstVideJusquAuBout) {
  scenario("utf8-invalide");
  const std::string run = lancer({{"marque", "acme"}, {"message", "m"}});
  const auto liste = evenements->attendre_evenement("claude-fin", run);
  EXPECT_EQ(lignes(liste, "claude-evt", run), std::vector<std::string>{"avant"});
  EXPECT_EQ(lignes(liste, "claude-fin", run), std::vector<std::string>{"0"});
}

TEST_F(Lancement, UneLigneDeDixMegaoctetsArriveEntiere) {
  scenario("ligne-longue");
  const std::string run = lancer({{"marque", "acme"}, {"message", "m"}});
  const auto liste = evenements->attendre_evenement("claude-fin", run);
  const auto recues = lignes(liste, "claude-evt", run);
  ASSERT_EQ(recues.size(), 2u);
  // 10 MiB is far more than a pipe holds, so the line arrives in many reads and must be put
  // together whole. The short line after it shows that delivery goes on.
  EXPECT_EQ(recues[0], std::string(10485760, 'x'));
  EXPECT_EQ(recues[1], "fin");
}

TEST_F(Lancement, ArreterFinitToutLeGroupeEtLaFinPorteUn) {
  scenario("sans-fin");
  const std::string run = lancer({{"marque", "acme"}, {"message", "m"}});
  // Once a first line has come, the tool is known to be running when it is stopped.
  evenements->attendre([&](const Liste& l) { return !lignes(l, "claude-evt", run).empty(); });
  {
    // The inner block frees the lock before the stop; holding it longer could block whatever
    // removes the run from the map.
    std::lock_guard garde(etat.lancements->verrou);
    ASSERT_TRUE(etat.lancements->valeur.contains(run));
  }
  EXPECT_EQ(appeler("arreter", {{"run", run}}), "ok null");
  // Stopping twice, or stopping an unknown id, is no error: the run may end by itself just before
  // the user asks.
  EXPECT_EQ(appeler("arreter", {{"run", run}}), "ok null");
  EXPECT_EQ(appeler("arreter", {{"run", "inconnu"}}), "ok null");
  // The grandchild held the output open: the end comes only because the whole group was ended.
  const auto liste = evenements->attendre_evenement("claude-fin", run);
  EXPECT_EQ(lignes(liste, "claude-fin", run), std::vector<std::string>{"1"});
  std::lock_guard garde(etat.lancements->verrou);
  // The run must leave the map before its end is announced, or this check could still find it.
  EXPECT_FALSE(etat.lancements->valeur.contains(run));
}

TEST_F(Lancement, SansOutilOuAvecUneMarqueInvalideRienNeDemarre) {
  fs::remove(bin / "claude");
  EXPECT_EQ(appeler("lancer", {{"marque", "acme"}, {"message", "m"}}), "erreur Claude n'est pas installé.");
  // With the tool back in place, the brand name is the only reason left to refuse.
  installer_faux_claude(bin);
  for (const std::string& marque : std::vector<std::string>{"", "a.b", "../x", "a/b", "a\\b", std::string("a\0b", 3)}) {
    EXPECT_EQ(appeler("lancer", {{"marque", marque}, {"message", "m"}}), "erreur Marque invalide") << marque;
  }
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_FALSE(fs::exists(propre()));
  std::lock_guard garde(etat.lancements->verrou);
  EXPECT_TRUE(etat.lancements->valeur.empty());
}

// The lengths are passed explicitly because a string built from a plain literal would stop at the
// NUL byte and the case would test nothing.
TEST_F(Lancement, UnOctetNulDansLeMessageOuLaSessionNeLanceRien) {
  // Such a text could only reach the tool cut at its NUL byte.
  const std::string avec_nul("Un post\0 puis la suite", 23);
  const Json corps[] = {
      {{"marque", "acme"}, {"message", avec_nul}},
      {{"marque", "acme"}, {"message", "m"}, {"session", std::string("ses\0sion", 8)}},
  };
  for (const Json& c : corps) {
    EXPECT_EQ(appeler("lancer", c),
              "erreur Impossible de lancer le moteur de création : Invalid argument (os error 22)")
        << c.dump();
  }
  EXPECT_FALSE(fs::exists(journal));
  std::lock_guard garde(etat.lancements->verrou);
  EXPECT_TRUE(etat.lancements->valeur.empty());
}

// A plain file stands where the `uploads` folder has to be created. The folders are prepared
// before the tool starts, so the system error is returned and no journal appears.
TEST_F(Lancement, UnSousDossierImpossibleDonneLErreurSysteme) {
  test::ecrire_fichier_texte(marque("acme") / "uploads", "x");
  EXPECT_EQ(appeler("lancer", {{"marque", "acme"}, {"message", "m"}}), "erreur File exists (os error 17)");
  EXPECT_FALSE(fs::exists(journal));
}

}  // namespace
}  // namespace vestrio
