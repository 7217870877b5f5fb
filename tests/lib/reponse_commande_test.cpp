/*
 * Checks the JSON text sent back for a command, whether it succeeded or failed: compact, with
 * accents left unescaped.
 */
#include "lib/reponse_commande.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

TEST(ReponseCommande, CorpsCompactDansLOrdreDesMembres) {
  // Members come out in the order they were added; sorted by name, `a` would come before `uid`.
  Json resume;
  resume["uid"] = 7;
  resume["de_nom"] = "Zoé";
  resume["a"] = "b@c.fr";
  // The lone FF byte is replaced by U+FFFD, so the body stays valid UTF-8.
  const std::vector<std::pair<ReponseCommande, std::string>> cas = {
      {ReponseCommande::ok(nullptr), "null"},
      {ReponseCommande::ok(Json::array({12, Json::array({resume})})),
       R"([12,[{"uid":7,"de_nom":"Zoé","a":"b@c.fr"}]])"},
      {ReponseCommande::ok("/home/é/Brenmoor"), R"("/home/é/Brenmoor")"},
      {ReponseCommande::ok(std::string("a\xFF")), "\"a\xEF\xBF\xBD\""},
      {ReponseCommande::echec("Fichier trop lourd (15 Mo maximum)."), R"("Fichier trop lourd (15 Mo maximum).")"},
      {ReponseCommande::echec("dit \"non\"\n"), R"("dit \"non\"\n")"},
  };
  for (const auto& [reponse, attendu] : cas) EXPECT_EQ(corps_reponse(reponse), attendu);
}

}  // namespace
}  // namespace vestrio
