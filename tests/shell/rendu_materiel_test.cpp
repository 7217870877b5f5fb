// The web view draws without compositing layers only where no graphics device is there to composite
// them.
#include "banc_shell.hpp"

#include "shell/rendu_materiel.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vestrio::test {
namespace {

// The folder is filled step by step and asked again after each one. The entries are ordinary
// files, so it is the name of the render node that decides, and passing the folder in keeps the
// result independent of the machine.
TEST(RenduMateriel, UnNoeudDeRenduSeulementDitQuIlYAUnPeripherique) {
  const DossierTemporaire dossier;
  const auto dri = dossier.chemin() / "dri";
  EXPECT_FALSE(a_un_rendu_materiel(dri)) << "a missing folder";
  std::filesystem::create_directory(dri);
  EXPECT_FALSE(a_un_rendu_materiel(dri)) << "an empty folder";
  std::ofstream(dri / "card0").put('\n');
  EXPECT_FALSE(a_un_rendu_materiel(dri)) << "a display node alone";
  std::ofstream(dri / "renderD128").put('\n');
  EXPECT_TRUE(a_un_rendu_materiel(dri));
}

TEST(RenduMateriel, LaVueDessineSansCouchesSansPeripherique) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  const auto politique = webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(banc.vue()));
  // Without an argument the check looks at the machine itself, so a given run covers one branch.
  // With a device, any policy other than NEVER is accepted.
  if (a_un_rendu_materiel()) {
    EXPECT_NE(politique, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else {
    EXPECT_EQ(politique, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace
}  // namespace vestrio::test
