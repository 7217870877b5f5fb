/*
 * Tests the engine's login status, its logout and its installation. Status and logout run a fake
 * `claude` placed in the bench's `bin`. Installation calls `installer_moteur` directly with a
 * script published on a local test server, because the address, the expected fingerprint and the
 * authority file must be chosen by each test. A marker file tells whether the script ran, which
 * the error message alone does not.
 */
#include "creation/statut_moteur.hpp"

#include "banc_creation.hpp"
#include "mise_a_jour/banc_mise_a_jour.hpp"

#include <sodium.h>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

struct StatutMoteur : test::BancCreation {
  StatutMoteur() { installer_faux_claude(bin); }
};

TEST_F(StatutMoteur, LeStatutLitLeDocumentDeLOutil) {
  scenario("statut");
  struct Cas {
    std::string sortie;
    std::string reponse;
  };
  // `email` is preferred to `account`, and an `account` that is not text is passed over for
  // `orgName`. `loggedIn` must be the boolean true: the string `"true"` gives `connecte` false
  // while the other fields are still read. Text after the object, empty output or an array
  // discards everything, leaving only `installe` true.
  const Cas cas[] = {
      {R"({"loggedIn":true,"email":"ana@exemple.test","account":"ana","authMethod":"claude.ai"})",
       R"({"installe":true,"connecte":true,"compte":"ana@exemple.test","methode":"claude.ai"})"},
      {R"({"loggedIn":true,"account":{"id":1},"orgName":"Atelier"})",
       R"({"installe":true,"connecte":true,"compte":"Atelier","methode":null})"},
      {R"({"loggedIn":"true","email":"a@b.test","authMethod":"console"})",
       R"({"installe":true,"connecte":false,"compte":"a@b.test","methode":"console"})"},
      {R"({"loggedIn":true,"email":"a@b.test"} et puis)",
       R"({"installe":true,"connecte":false,"compte":null,"methode":null})"},
      {"", R"({"installe":true,"connecte":false,"compte":null,"methode":null})"},
      {"[true]", R"({"installe":true,"connecte":false,"compte":null,"methode":null})"},
  };
  for (const Cas& c : cas) {
    environnement.definir("FAUX_CLAUDE_STATUT", c.sortie);
    // A failing code is requested in each case, so a connected reply must come from the document
    // and not from the exit status.
    environnement.definir("FAUX_CLAUDE_CODE", "1");
    EXPECT_EQ(appeler("claude_statut"), "ok " + c.reponse) << c.sortie;
  }
  // Six runs have taken place but a single pair is expected, so the record reflects one run and
  // does not accumulate.
  EXPECT_EQ(arguments_recus(), (std::vector<std::string>{"auth", "status"}));
  fs::remove(bin / "claude");
  // A missing tool is an ordinary status reply here, whereas logging out without it is an error.
  EXPECT_EQ(appeler("claude_statut"), R"(ok {"installe":false,"connecte":false,"compte":null,"methode":null})");
}

TEST_F(StatutMoteur, LaDeconnexionAccepteToutCodeDeSortie) {
  scenario("deconnexion");
  EXPECT_EQ(appeler("claude_deconnexion"), "ok null");
  EXPECT_EQ(arguments_recus(), (std::vector<std::string>{"auth", "logout"}));
  fs::remove(bin / "claude");
  EXPECT_EQ(appeler("claude_deconnexion"), "erreur Claude n'est pas installé.");
}

std::string sha256(const std::string& texte) {
  unsigned char empreinte[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(empreinte, reinterpret_cast<const unsigned char*>(texte.data()), texte.size());
  std::string hex;
  // Two digits and the closing NUL. The `%02x` format keeps leading zeros, so byte 10 gives `0a`
  // and the text is 64 characters long.
  char deux[3];
  for (unsigned char octet : empreinte) {
    std::snprintf(deux, sizeof deux, "%02x", octet);
    hex += deux;
  }
  return hex;
}

struct Installateur : test::BancCreation {
  test::BancMiseAJour serveur;
  fs::path marqueur = profil.home() / "installateur-lance";
  fs::path installe = profil.home() / ".local" / "bin" / "claude";

  // A script that notes it ran, then puts the tool in the profile's bin (or not) and ends with that code.
  std::string script(bool pose_l_outil, int code) const {
    // The marker is touched first, so it exists even when the script then fails or installs
    // nothing.
    std::string texte = "#!/bin/bash\ntouch '" + marqueur.string() + "'\n";
    // `$HOME` is left for the shell to expand, so the tool lands in the home that the script
    // itself receives.
    if (pose_l_outil) texte += "mkdir -p \"$HOME/.local/bin\" && printf '#!/bin/sh\\n' >\"$HOME/.local/bin/claude\"\n";
    return texte + "exit " + std::to_string(code) + "\n";
  }
  ReglagesInstallateur reglages(const std::string& nom, const std::string& empreinte) const {
    return {serveur.adresse(nom), empreinte, serveur.chemin("ac.pem").string()};
  }
  // Puts the direct result into the same `ok` or `erreur` form as the command replies.
  std::string installer(const ReglagesInstallateur& r) const {
    const auto reponse = installer_moteur(r);
    return reponse ? "ok " + json_compact(*reponse) : "erreur " + reponse.erreur;
  }
};

TEST_F(Installateur, UneEmpreinteJusteLanceLeScriptEtLOutilEstTrouve) {
  ASSERT_TRUE(serveur.pret()) << serveur.journal();
  const std::string texte = script(true, 0);
  // The published text and the hashed text are the same string; one byte of difference would make
  // the fingerprint wrong, as the next test shows.
  serveur.publier("install.sh", texte);
  EXPECT_EQ(installer(reglages("install.sh", sha256(texte))), "ok null");
  EXPECT_TRUE(fs::exists(marqueur));
  EXPECT_TRUE(fs::exists(installe));
}

TEST_F(Installateur, UneEmpreinteFausseNeLanceRien) {
  ASSERT_TRUE(serveur.pret()) << serveur.journal();
  const std::string texte = script(true, 0);
  serveur.publier("install.sh", texte);
  // The wrong values are the fingerprint of a text one space longer, an empty one, one cut to 63
  // digits, and one of the right length that does not match.
  for (const std::string& empreinte :
       {sha256(texte + " "), std::string(), sha256(texte).substr(1), std::string(64, '0')}) {
    EXPECT_EQ(installer(reglages("install.sh", empreinte)), "erreur L'installation n'a pas abouti.") << empreinte;
  }
  EXPECT_FALSE(fs::exists(marqueur));
  EXPECT_FALSE(fs::exists(installe));
}

TEST_F(Installateur, UnServeurNonReconnuOuUnScriptQuiEchoueNAboutitPas) {
  ASSERT_TRUE(serveur.pret()) << serveur.journal();
  const std::string texte = script(true, 0);
  serveur.publier("install.sh", texte);
  // Without the test authority the server's certificate is not trusted: nothing is fetched or run.
  auto sans_ac = reglages("install.sh", sha256(texte));
  sans_ac.fichier_ac.clear();
  EXPECT_EQ(installer(sans_ac), "erreur L'installation n'a pas abouti.");
  // The fingerprint is right but nothing was published under this name, so the download itself
  // fails.
  EXPECT_EQ(installer(reglages("absent.sh", sha256(texte))), "erreur L'installation n'a pas abouti.");
  // Has to be checked before the next script is published, since that one does run and leaves the
  // marker.
  EXPECT_FALSE(fs::exists(marqueur));

  // Exit code 0 is not enough: the script ran, but without the tool in place the installation
  // counts as failed.
  const std::string sans_outil = script(false, 0);
  serveur.publier("sans-outil.sh", sans_outil);
  EXPECT_EQ(installer(reglages("sans-outil.sh", sha256(sans_outil))), "erreur L'installation n'a pas abouti.");
  EXPECT_TRUE(fs::exists(marqueur));
  // The opposite case: the tool is put in place, yet exit code 2 still makes it a failure.
  const std::string en_echec = script(true, 2);
  serveur.publier("echec.sh", en_echec);
  EXPECT_EQ(installer(reglages("echec.sh", sha256(en_echec))), "erreur L'installation n'a pas abouti.");
}

TEST_F(Installateur, UnEchecDitLaDerniereLigneDErreurDeLInstallateur) {
  ASSERT_TRUE(serveur.pret()) << serveur.journal();
  // The errors end with a blank line, and the useful line ends in `\r\n`. The message must skip
  // the blank, drop the carriage return and leave out the earlier progress line.
  const std::string bavard =
      "#!/bin/bash\nprintf 'Téléchargement…\\n' >&2\nprintf 'curl: (6) Could not resolve host: exemple.test\\r\\n\\n' "
      ">&2\nexit 1\n";
  serveur.publier("bavard.sh", bavard);
  EXPECT_EQ(installer(reglages("bavard.sh", sha256(bavard))),
            "erreur L'installation n'a pas abouti. curl: (6) Could not resolve host: exemple.test");
}

}  // namespace
}  // namespace vestrio
