/*
 * Round-trips pseudo-random bytes of lengths 0 to 69, which covers all three padding cases, from a
 * fixed seed so that a failure repeats.
 */
#include "lib/base64.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vestrio {
namespace {

TEST(Base64, AllerRetourSurToutesLesLongueursCourtes) {
  std::mt19937 hasard(7);
  for (std::size_t taille = 0; taille < 70; ++taille) {
    Octets octets(taille);
    for (auto& octet : octets) octet = static_cast<std::uint8_t>(hasard());
    const auto texte = encoder_base64(octets);
    EXPECT_EQ(texte.size(), (taille + 2) / 3 * 4);
    const auto relu = decoder_base64(texte);
    ASSERT_TRUE(relu) << taille << " : " << relu.erreur;
    EXPECT_EQ(*relu, octets) << taille;
  }
  // FB FF splits into 62, 63 and 60, then one padding sign.
  EXPECT_EQ(encoder_base64(std::string_view("\xFB\xFF", 2)), "+/8=");
}

}  // namespace
}  // namespace vestrio
