/*
 * Checks which calls are allowed and which are refused, down to the exact refusal text. Tables of
 * CasAppel go through verifier to autoriser_appel_integre: the calling context and the command
 * name are settled first, and only then do open_url and open_path have their argument matched
 * against patterns. The path tests build real files and symbolic links in a temporary profile,
 * because the outcome depends on the disk and on HOME. The last test pins the command table that
 * these decisions rest on.
 */
#include "appconfig/permissions.hpp"

#include "appconfig/configuration.hpp"

#include "outils/environnement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vestrio {
namespace {

namespace fs = std::filesystem;
using test::ProfilTemporaire;

// The context in which plugin commands can be granted. Changing either field, as in {"autre",
// true} or {"main", false}, gets them refused.
constexpr ContexteAppel kMain{"main", true};

// Creates the missing parent folders first, since opening a stream does not. An existing file is
// overwritten.
void creer_fichier(const fs::path& chemin) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin) << "x";
}

struct CasAppel {
  std::string nom;
  Json arguments;
  ContexteAppel contexte;
  // Empty means that the call must be allowed; otherwise this is the whole expected message,
  // compared character by character.
  std::optional<std::string> refus;
};

void verifier(const std::vector<CasAppel>& cas) {
  for (const auto& [nom, arguments, contexte, refus] : cas) {
    SCOPED_TRACE(nom + " " + arguments.dump() + " " + std::string(contexte.fenetre));
    const auto autorise = autoriser_appel_integre(nom, arguments, contexte);
    // Folds the result into an optional, so one comparison covers both the decision and its text,
    // and an unexpected refusal prints its message.
    EXPECT_EQ(autorise ? std::nullopt : std::optional<std::string>(autorise.erreur), refus);
  }
}

TEST(Permissions, CommandesAccordeesEtRefusees) {
  const Json rien = Json::object();
  // The context is judged before the plugin's name: the unknown plugin tray is "not found" from
  // the main context, but gets the ACL message when the flag is false. Window names match whole,
  // so "mainx" is refused, and plugin names match with case. A name without the "plugin:" prefix,
  // such as "dossier", passes from any of the contexts tried, while "plugin:app" without a command
  // is refused.
  verifier({
      {"plugin:process|exit", rien, kMain, "Command plugin:process|exit not allowed by ACL"},
      {"plugin:process|restart", rien, kMain, std::nullopt},
      {"plugin:window|set_title", {{"value", "x"}}, kMain, "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:window|close", rien, kMain, "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|create", rien, kMain, "Command plugin:window|create not allowed by ACL"},
      {"plugin:window|is_maximized", rien, kMain, std::nullopt},
      {"plugin:app|version", rien, kMain, std::nullopt},
      {"plugin:updater|download_and_install", rien, kMain, std::nullopt},
      {"plugin:dialog|save", rien, kMain, std::nullopt},
      {"plugin:opener|reveal_item_in_dir", {{"paths", {"/etc/passwd"}}}, kMain, std::nullopt},
      {"plugin:tray|new", rien, kMain, "plugin tray not found"},
      {"plugin:tray|set_title", rien, kMain, "plugin tray not found"},
      {"plugin:tray|set_title", rien, {"main", false}, "Command plugin:tray|set_title not allowed by ACL"},
      {"plugin:app|version", rien, {"autre", true}, "Command plugin:app|version not allowed by ACL"},
      {"plugin:app|version", rien, {"main", false}, "Command plugin:app|version not allowed by ACL"},
      {"plugin:app|version", rien, {"mainx", true}, "Command plugin:app|version not allowed by ACL"},
      {"plugin:app", rien, kMain, "Command plugin:app not allowed by ACL"},
      {"plugin:APP|version", rien, kMain, "Command plugin:APP|version not allowed by ACL"},
      {"dossier", rien, kMain, std::nullopt},
      {"dossier", rien, {"autre", false}, std::nullopt},
  });
}

TEST(Permissions, AdressesOuvertes) {
  const auto url = [](const std::string& adresse) { return Json{{"url", adresse}}; };
  const auto refus = [](const std::string& adresse) { return "Not allowed to open url " + adresse; };
  const std::string nom = "plugin:opener|open_url";
  verifier({
      {nom, url("http://exemple.fr/page"), kMain, std::nullopt},
      {nom, url("https://n-importe-quel.hote.example/chemin?q=1"), kMain, std::nullopt},
      {nom, url("https://claude.ai/new"), kMain, std::nullopt},
      {nom, url("tel:+33612345678"), kMain, std::nullopt},
      {nom, url("mailto:compta@exemple.fr?subject=Facture"), kMain, std::nullopt},
      {nom, url("sms:+33612345678"), kMain, std::nullopt},
      {nom, url("file:///etc/passwd"), kMain, refus("file:///etc/passwd")},
      {nom, url("javascript:alert(1)"), kMain, refus("javascript:alert(1)")},
      {nom, url("ftp://exemple.fr/"), kMain, refus("ftp://exemple.fr/")},
      {nom, url("HTTPS://exemple.fr/"), kMain, refus("HTTPS://exemple.fr/")},
      {nom, url("vestrio://app/index.html"), kMain, refus("vestrio://app/index.html")},
      {nom, url(""), kMain, refus("")},
      {nom, Json::object(), kMain, refus("")},
      {nom, Json{{"url", 42}}, kMain, refus("42")},
      {nom, url("https://exemple.fr/"), {"autre", true}, "Command plugin:opener|open_url not allowed by ACL"},
  });
}

TEST(Permissions, MotifsDAdresse) {
  const std::vector<std::tuple<std::string, std::string, bool>> cas = {
      {"https://*", "https://a/b/c", true},
      {"https://*", "https://", true},
      {"https://*", "http://a", false},
      {"https://*.claude.ai/*", "https://x.claude.ai/y", true},
      {"https://*.claude.ai/*", "https://claude.ai/y", false},
      {"mailto:*", "mailto:", true},
      {"a*b*c", "a--b--b--c", true},
      {"a*b*c", "a--b--b--", false},
      {"main", "main", true},
      {"main", "Main", false},
  };
  for (const auto& [motif, texte, attendu] : cas)
    EXPECT_EQ(motif_correspond(motif, texte), attendu) << motif << " " << texte;
}

TEST(Permissions, CheminsOuvertsDansLeDossierPropreSeulement) {
  ProfilTemporaire profil;
  const auto documents = profil.home() / "Documents";
  const auto propre = documents / "Brenmoor";
  creer_fichier(propre / "Factures" / "2026" / "12" / "F-2026-001.pdf");
  creer_fichier(documents / "autre.pdf");
  creer_fichier(documents / "BrenmoorX" / "piege.pdf");
  creer_fichier(profil.home() / "secret.txt");
  // The links cover both directions: a file link and a folder link that sit inside the own folder
  // but lead out of it, and one outside that leads in.
  fs::create_symlink(profil.home() / "secret.txt", propre / "lien-vers-dehors.txt");
  fs::create_directory_symlink(profil.home(), propre / "lien-dossier");
  fs::create_symlink(propre / "Factures" / "2026" / "12" / "F-2026-001.pdf", documents / "lien-vers-dedans.pdf");

  const std::string nom = "plugin:opener|open_path";
  const auto chemin = [](const fs::path& p) { return Json{{"path", p.string()}}; };
  const auto refus = [](const fs::path& p) { return "Not allowed to open path " + p.string(); };
  const auto profond = propre / "Factures" / "2026" / "12" / "F-2026-001.pdf";
  // A path is judged by where it leads, not by how it is written. The link in Documents that
  // points into the own folder passes, while links and ".." that lead out are refused. "BrenmoorX"
  // shares the first letters but is another folder, a file not yet written is accepted, and a
  // relative path is not. The NUL case gives its length, 8, because a plain literal would stop at
  // the NUL. Refusals quote the path as received, not as resolved.
  verifier({
      {nom, chemin(profond), kMain, std::nullopt},
      {nom, chemin(propre), kMain, std::nullopt},
      {nom, chemin(propre / "Factures"), kMain, std::nullopt},
      {nom, chemin(propre / "pas-encore-ecrit.pdf"), kMain, std::nullopt},
      {nom, chemin(documents / "lien-vers-dedans.pdf"), kMain, std::nullopt},
      {nom, chemin(documents / "autre.pdf"), kMain, refus(documents / "autre.pdf")},
      {nom, chemin(documents), kMain, refus(documents)},
      {nom, chemin(documents / "BrenmoorX" / "piege.pdf"), kMain, refus(documents / "BrenmoorX" / "piege.pdf")},
      {nom, chemin(propre / ".." / "autre.pdf"), kMain, refus(propre / ".." / "autre.pdf")},
      {nom, chemin(propre / "lien-vers-dehors.txt"), kMain, refus(propre / "lien-vers-dehors.txt")},
      {nom, chemin(propre / "lien-dossier" / "secret.txt"), kMain, refus(propre / "lien-dossier" / "secret.txt")},
      {nom, chemin("Documents/Brenmoor/x.pdf"), kMain, refus("Documents/Brenmoor/x.pdf")},
      {nom, chemin("/etc/passwd"), kMain, refus("/etc/passwd")},
      {nom, Json{{"path", std::string("/tmp/a\0b", 8)}}, kMain,
       "Not allowed to open path " + std::string("/tmp/a\0b", 8)},
      {nom, Json::object(), kMain, "Not allowed to open path "},
  });

  // The local-file scheme's scope of the configuration follows the same rule.
  const auto portee = construire_configuration().securite.portee_fichiers;
  EXPECT_TRUE(chemin_couvert(profond, portee));
  EXPECT_FALSE(chemin_couvert(documents / "autre.pdf", portee));
  EXPECT_FALSE(chemin_couvert(propre / "lien-vers-dehors.txt", portee));
}

TEST(Permissions, DocumentsDeclaresAilleursEtRepliDuDossierPropre) {
  ProfilTemporaire profil;
  const auto ailleurs = profil.home() / "Mes documents";
  // Called for the .config folder it creates; the next line replaces the file's content.
  creer_fichier(profil.home() / ".config" / "user-dirs.dirs");
  std::ofstream(profil.home() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
  creer_fichier(ailleurs / "Brenmoor" / "a.pdf");
  creer_fichier(profil.home() / "Documents" / "Brenmoor" / "b.pdf");
  creer_fichier(profil.home() / "Brenmoor" / "c.pdf");
  // Both places are covered at once: $DOCUMENT follows user-dirs.dirs to "Mes documents", and the
  // $HOME/Documents pattern stays valid beside it.
  EXPECT_TRUE(autoriser_appel_integre("plugin:opener|open_path", {{"path", (ailleurs / "Brenmoor" / "a.pdf").string()}},
                                      kMain));
  EXPECT_TRUE(autoriser_appel_integre(
      "plugin:opener|open_path", {{"path", (profil.home() / "Documents" / "Brenmoor" / "b.pdf").string()}}, kMain));

  // Documents no longer resolves: the own folder falls back to the profile, which no pattern covers.
  std::ofstream(profil.home() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/\xff\xfe\"\n";
  const auto repli = profil.home() / "Brenmoor" / "c.pdf";
  EXPECT_EQ(autoriser_appel_integre("plugin:opener|open_path", {{"path", repli.string()}}, kMain).erreur,
            "Not allowed to open path " + repli.string());
  // The pattern list gives the same answer when asked directly, so the refusal comes from the
  // scope and not from the command.
  EXPECT_FALSE(chemin_couvert(repli, chemins_autorises()));

  // No profile at all: the own folder is the relative "Brenmoor", and nothing is covered.
  const auto sous_documents = profil.home() / "Documents" / "Brenmoor" / "b.pdf";
  // Without HOME, even the b.pdf accepted earlier in this test is refused: the patterns no longer
  // have a base to expand from.
  profil.environnement.definir("HOME", std::nullopt);
  EXPECT_EQ(autoriser_appel_integre("plugin:opener|open_path", {{"path", sous_documents.string()}}, kMain).erreur,
            "Not allowed to open path " + sous_documents.string());
}

TEST(Permissions, TableDesCommandes) {
  const auto commandes = commandes_autorisees();
  // The same count is expected in the configuration's test, so adding or removing a command
  // changes both.
  EXPECT_EQ(commandes.size(), 120u);
  // The order is by name, compared byte by byte; a new command goes in its sorted place, not at
  // the end.
  EXPECT_TRUE(
      std::is_sorted(commandes.begin(), commandes.end(), [](const auto& a, const auto& b) { return a.nom < b.nom; }));
  for (const auto& commande : commandes) {
    EXPECT_EQ(commande.fenetre, "main");
    // The two sides must agree for each command: open_path and open_url have a scope, and no other
    // command may have one.
    EXPECT_EQ(commande.portee != PorteeCommande::aucune,
              commande.nom == "plugin:opener|open_path" || commande.nom == "plugin:opener|open_url")
        << commande.nom;
  }
  EXPECT_EQ(urls_autorisees().size(), 17u);
  // begin() and end() come from two separate calls, so the function must hand out a view of one
  // lasting sequence. Returning a fresh container would leave the two iterators unrelated.
  EXPECT_EQ(std::vector<std::string_view>(urls_par_defaut_opener().begin(), urls_par_defaut_opener().end()),
            (std::vector<std::string_view>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

}  // namespace
}  // namespace vestrio
