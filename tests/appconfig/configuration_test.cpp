/*
 * Pins the values that construire_configuration() returns, so a change to a title, a size, a scope
 * or the update endpoint has to be made here as well. Each test builds its own configuration and
 * shares nothing with the others. The last one compares two parts of the same object: the content
 * policy must name the host that the update endpoint points to.
 */
#include "appconfig/configuration.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

TEST(Configuration, IdentiteFenetreEtSecurite) {
  const auto configuration = construire_configuration();
  EXPECT_EQ(configuration.identite.nom_produit, "Vestrio");
  EXPECT_EQ(configuration.identite.version, "0.31.0");
  EXPECT_EQ(configuration.identite.identifiant, "fr.brenmoor.app");

  // Asserted rather than expected, because front() on an empty vector is undefined.
  ASSERT_EQ(configuration.fenetres.size(), 1u);
  const auto& fenetre = configuration.fenetres.front();
  EXPECT_EQ(fenetre.label, "main");
  EXPECT_EQ(fenetre.page, "index.html");
  EXPECT_EQ(fenetre.titre, "Vestrio");
  EXPECT_EQ(std::make_pair(fenetre.largeur, fenetre.hauteur), std::make_pair(1320, 860));
  EXPECT_EQ(std::make_pair(fenetre.largeur_min, fenetre.hauteur_min), std::make_pair(1040, 680));
  EXPECT_FALSE(fenetre.taille_max.has_value());
  EXPECT_EQ((std::array{fenetre.fond.r, fenetre.fond.g, fenetre.fond.b, fenetre.fond.a}),
            (std::array<std::uint8_t, 4>{8, 9, 11, 255}));

  EXPECT_EQ(configuration.securite.portee_fichiers,
            (std::vector<std::string>{"$DOCUMENT/Brenmoor/**", "$HOME/Documents/Brenmoor/**"}));
  EXPECT_NE(configuration.securite.politique_contenu.find("script-src vestrio:;"), std::string::npos);
  EXPECT_EQ(configuration.commandes_autorisees.size(), 120u);
}

TEST(Configuration, MiseAJour) {
  const auto configuration = construire_configuration();
  ASSERT_EQ(configuration.mise_a_jour.endpoints.size(), 1u);
  EXPECT_TRUE(
      configuration.mise_a_jour.endpoints.front().ends_with("/storage/v1/object/public/mises-a-jour/latest.json"));
  EXPECT_EQ(configuration.mise_a_jour.pubkey.size(), 152u);
  EXPECT_EQ(configuration.mise_a_jour.install_mode, "passive");
}

TEST(Configuration, LaPolitiqueOuvreLeServiceHebergeEtSesChangements) {
  const auto configuration = construire_configuration();
  const std::string suffixe = "/storage/v1/object/public/mises-a-jour/latest.json";
  const auto& endpoint = configuration.mise_a_jour.endpoints.front();
  // Cuts by length alone, so it relies on the ending that MiseAJour checks.
  const auto service = endpoint.substr(0, endpoint.size() - suffixe.size());
  const auto temps_reel = service.starts_with("https://") ? "wss://" + service.substr(8) : "ws://" + service.substr(7);
  const auto& politique = configuration.securite.politique_contenu;
  // The directive is compared up to its semicolon, so a source added, dropped or moved fails the
  // test.
  EXPECT_NE(politique.find("connect-src vestrio: data: blob: " + service + " " + temps_reel + " https: wss:;"),
            std::string::npos)
      << politique;
  EXPECT_NE(politique.find("img-src vestrio: data: blob: vestrio-fichier: " + service + " https:;"), std::string::npos)
      << politique;
}

}  // namespace
}  // namespace vestrio
