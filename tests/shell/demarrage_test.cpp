// Start-up: the configuration thread and the fatal paths with their status 101.
#include "app/demarrage.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace vestrio {
namespace {

// The callback captures by reference, so the stack size and thread identity it records on the
// configuration thread can be checked here once the call has returned its Configuration.
TEST(Demarrage, ConfigurationConstruiteSurUnFilDeHuitMio) {
  const pthread_t principal = pthread_self();
  std::size_t pile = 0;
  bool autre_fil = false;
  Configuration configuration = configuration_sur_fil_dedie([&] {
    pthread_attr_t attributs;
    pthread_getattr_np(pthread_self(), &attributs);
    pthread_attr_getstacksize(&attributs, &pile);
    pthread_attr_destroy(&attributs);
    autre_fil = !pthread_equal(pthread_self(), principal);
    return construire_configuration();
  });
  EXPECT_TRUE(autre_fil);
  // A lower bound, since the system may give a thread more than was requested; 8 MiB is 8,388,608
  // bytes.
  EXPECT_GE(pile, 8u * 1024 * 1024);
  EXPECT_EQ(configuration.identite.nom_produit, "Vestrio");
  ASSERT_EQ(configuration.fenetres.size(), 1u);
  EXPECT_EQ(configuration.fenetres.front().label, "main");
}

TEST(DemarrageDeathTest, ConfigurationQuiEchoueArreteLeProcessus) {
  // This style runs the test program afresh for each death test instead of only forking it, which
  // matters because the tested statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      configuration_sur_fil_dedie([]() -> Configuration { throw std::runtime_error("valeur impossible"); }),
      testing::ExitedWithCode(101),
      "thread 'configuration' panicked: valeur impossible\nthe generated configuration panicked during its creation");
  // The anchors make the message, with its single line end, the whole of the error output.
  EXPECT_EXIT(arret_fatal("Vestrio n'a pas pu démarrer", "le détail"), testing::ExitedWithCode(101),
              "^Vestrio n'a pas pu démarrer: le détail\n$");
}

// The real program without a display: the shell cannot be built.
TEST(Demarrage, SansAffichageLeProgrammeSArreteAvecLeStatut101) {
  // The order of the redirections matters: stderr takes over the pipe first, then stdout alone
  // goes to /dev/null, so only error text is read.
  const std::string commande = std::string("env -u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 ") + VESTRIO_BINARY_DIR +
                               "/vestrio 2>&1 >/dev/null";
  FILE* sortie = popen(commande.c_str(), "r");
  ASSERT_NE(sortie, nullptr);
  std::string texte;
  std::array<char, 512> tampon{};
  while (std::fgets(tampon.data(), tampon.size(), sortie)) texte += tampon.data();
  // Gives the shell's wait status, which carries the program's own exit code; it must be decoded
  // before comparing with 101.
  const int statut = pclose(sortie);
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 101);
  EXPECT_NE(texte.find("Vestrio n'a pas pu démarrer: l'affichage ne peut pas être ouvert\n"), std::string::npos)
      << texte;
}

}  // namespace
}  // namespace vestrio
