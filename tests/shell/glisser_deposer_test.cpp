// The payload of the file drag-and-drop event and the paths taken from a dropped URI list.
#include "shell/glisser_deposer.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

TEST(GlisserDeposer, CheminsDesAdressesDeposees) {
  struct Cas {
    std::vector<std::string> adresses;
    std::vector<std::string> chemins;
  };
  const std::vector<Cas> cas{
      {{"file:///home/a/facture%20mars.pdf", "file:///home/a/r%C3%A9sum%C3%A9.txt"},
       {"/home/a/facture mars.pdf", "/home/a/résumé.txt"}},
      {{"https://exemple.fr/image.png", "file:///tmp/x"}, {"/tmp/x"}},
      {{"file://autre-machine/partage/x"}, {}},
      {{}, {}},
  };
  for (const auto& c : cas) EXPECT_EQ(chemins_des_adresses(c.adresses), c.chemins);
}

TEST(GlisserDeposer, ChargeDeLEvenement) {
  EXPECT_EQ(charge_glisser_deposer("depot", {"/tmp/a b.png"}, 12, 34).dump(),
            R"({"type":"depot","chemins":["/tmp/a b.png"],"position":{"x":12,"y":34}})");
  EXPECT_EQ(charge_glisser_deposer("sortie", {}, 0, 0).dump(), R"({"type":"sortie","chemins":[],"position":{"x":0,"y":0}})");
}

}  // namespace
}  // namespace vestrio
