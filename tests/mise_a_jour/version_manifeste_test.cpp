/*
 * Checks version ordering and manifest reading on values held in memory, with no server or file
 * involved. lire_version and comparer_versions are tested first, since whether a manifest offers
 * anything depends on that order. lire_manifeste can end in three ways, which the table keeps
 * apart: an error, a success with nothing to offer, and a success with an offer.
 */
#include "shell/mise_a_jour/manifeste.hpp"
#include "shell/mise_a_jour/version_semantique.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

// Comparing each neighbouring pair both ways covers the semantic versioning rules. Numbers compare
// as numbers, so beta.2 comes before beta.11; a number comes before a word, so alpha.1 precedes
// alpha.beta; a shorter list comes first, so alpha precedes alpha.1; and a pre-release precedes
// its release.
TEST(VersionSemantique, OrdreDePriorite) {
  // Each version precedes the next one.
  const std::vector<std::string> ordre = {
      "0.9.9",         "0.30.9",         "0.31.0-alpha", "0.31.0-alpha.1", "0.31.0-alpha.beta",
      "0.31.0-beta.2", "0.31.0-beta.11", "0.31.0-rc.1",  "0.31.0",         "0.31.1",
      "0.32.0",        "1.0.0"};
  for (std::size_t i = 0; i + 1 < ordre.size(); ++i) {
    const auto a = lire_version(ordre[i]), b = lire_version(ordre[i + 1]);
    // Stops here if either text was not read, because the lines below dereference both results.
    ASSERT_TRUE(a && b) << ordre[i] << " " << ordre[i + 1];
    EXPECT_TRUE(comparer_versions(*a, *b) < 0) << ordre[i] << " < " << ordre[i + 1];
    EXPECT_TRUE(comparer_versions(*b, *a) > 0) << ordre[i + 1] << " > " << ordre[i];
  }
  // A leading v is accepted, and what follows the + has no part in the order.
  EXPECT_TRUE(comparer_versions(*lire_version("v0.31.0+build.7"), *lire_version("0.31.0")) == 0);
  // Each text breaks one rule: nothing at all, too few or too many numbers, a leading zero, a
  // letter for a number, an empty pre-release, an empty part within one, an empty build, or a
  // space in front.
  for (const auto* invalide :
       {"", "0.31", "0.31.0.1", "01.2.3", "0.31.x", "0.31.0-", "0.31.0-a..b", "0.31.0+", " 0.31.0"}) {
    EXPECT_FALSE(lire_version(invalide).has_value()) << invalide;
  }
}

TEST(Manifeste, LectureEtRefus) {
  const Json plateformes = {{"linux-x86_64", {{"url", "https://exemple.fr/p"}, {"signature", "sig"}}}};
  struct Cas {
    std::string nom;
    Json manifeste;
    // Empty when the reading succeeds. With version_offerte also empty, the manifest is valid but
    // offers nothing newer.
    std::string erreur;
    std::optional<std::string> version_offerte;
  };
  // The order of the checks shows in two cases: 0.30.0 without any platforms is no error, because
  // an old version is set aside before its platforms are looked at, whereas 0.32.0 without
  // linux-x86_64 is one. The date 2026-13-01 has the right shape, so refusing it takes a check of
  // the values too.
  const std::vector<Cas> cas = {
      {"plus recente",
       {{"version", "0.32.0"},
        {"notes", "Corrections"},
        {"pub_date", "2026-12-15T10:00:00Z"},
        {"platforms", plateformes}},
       "",
       "0.32.0"},
      {"sans notes ni date", {{"version", "0.31.1"}, {"platforms", plateformes}}, "", "0.31.1"},
      {"date avec decalage",
       {{"version", "0.32.0"}, {"pub_date", "2026-12-15T10:00:00.5+01:00"}, {"platforms", plateformes}},
       "",
       "0.32.0"},
      {"egale", {{"version", "0.31.0"}, {"platforms", plateformes}}, "", std::nullopt},
      {"plus ancienne", {{"version", "0.30.9"}, {"platforms", plateformes}}, "", std::nullopt},
      {"pre-version de la courante", {{"version", "0.31.0-rc.1"}, {"platforms", plateformes}}, "", std::nullopt},
      {"ancienne sans plateforme", {{"version", "0.30.0"}}, "", std::nullopt},
      {"sans plateforme",
       {{"version", "0.32.0"}, {"platforms", {{"windows-x86_64", plateformes["linux-x86_64"]}}}},
       "Le manifeste de mise à jour ne propose rien pour linux-x86_64.",
       std::nullopt},
      {"sans url",
       {{"version", "0.32.0"}, {"platforms", {{"linux-x86_64", {{"signature", "s"}}}}}},
       "Le manifeste de mise à jour n'indique pas l'adresse du paquet.",
       std::nullopt},
      {"sans signature",
       {{"version", "0.32.0"}, {"platforms", {{"linux-x86_64", {{"url", "https://e/p"}}}}}},
       "Le manifeste de mise à jour n'indique pas la signature du paquet.",
       std::nullopt},
      {"date invalide",
       {{"version", "0.32.0"}, {"pub_date", "15/12/2026"}, {"platforms", plateformes}},
       "La date du manifeste de mise à jour est invalide.",
       std::nullopt},
      {"mois invalide",
       {{"version", "0.32.0"}, {"pub_date", "2026-13-01T00:00:00Z"}, {"platforms", plateformes}},
       "La date du manifeste de mise à jour est invalide.",
       std::nullopt},
      {"version illisible",
       {{"version", "bientot"}, {"platforms", plateformes}},
       "Le manifeste de mise à jour n'a pas de version lisible.",
       std::nullopt},
      {"pas un objet", Json::array(), "Le manifeste de mise à jour n'est pas un objet JSON.", std::nullopt},
  };
  for (const auto& [nom, manifeste, erreur, version] : cas) {
    SCOPED_TRACE(nom);
    const auto lecture = lire_manifeste(manifeste, "0.31.0", "linux-x86_64");
    EXPECT_EQ(lecture.erreur, erreur);
    // There are two levels to open: whether the reading succeeded, then whether it holds an offer.
    // The version is read only when both are true; either one failing gives an empty optional.
    EXPECT_EQ(lecture && *lecture ? std::optional((*lecture)->version) : std::nullopt, version);
  }
  // Relies on the complete manifest being first in the table, since the fields compared below are
  // the ones it holds.
  const auto lecture = lire_manifeste(cas.front().manifeste, "0.31.0", "linux-x86_64");
  ASSERT_TRUE(lecture) << lecture.erreur;
  const auto& offre = *lecture;
  ASSERT_TRUE(offre);
  EXPECT_EQ(offre->notes, "Corrections");
  EXPECT_EQ(offre->date, "2026-12-15T10:00:00Z");
  EXPECT_EQ(offre->url, "https://exemple.fr/p");
  EXPECT_EQ(offre->signature, "sig");
}

}  // namespace
}  // namespace vestrio
