/*
 * Checks the wording that describes a JSON value in error messages: scalars show their kind and
 * value, while arrays and objects show only their kind.
 */
#include "lib/lecture_json.hpp"
#include "lib/corps_json.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

TEST(LectureJson, DescriptionDesValeurs) {
  // 18446744073709551615 is the largest unsigned 64-bit integer; one more is read as a floating
  // point number and shown with its shortest digits. Exponents are written out, and a whole
  // floating point value keeps `.0`: 1.25e3 gives 1250.0.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"0", "integer `0`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"1.5", "floating point `1.5`"},
      {"-0.0", "floating point `-0.0`"},
      {"3.0", "floating point `3.0`"},
      {"1e-7", "floating point `0.0000001`"},
      {"1.25e3", "floating point `1250.0`"},
      {"123456.789", "floating point `123456.789`"},
      {"1e21", "floating point `1000000000000000000000.0`"},
      {"18446744073709551616", "floating point `18446744073709552000.0`"},
      {R"("texte é")", "string `texte é`"},
      {R"("")", "string ``"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"null", "null"},
      {"[1,2]", "sequence"},
      {R"({"a":1})", "map"},
  };
  for (const auto& [json, description] : cas) {
    EXPECT_EQ(decrire_valeur_json(analyser_corps_json(json).value()), description) << json;
  }
}

}  // namespace
}  // namespace vestrio
