#include "lib/blancs.hpp"

#include <gtest/gtest.h>

namespace vestrio {
namespace {

TEST(Blancs, ChaqueBlancUnicodeEstRogneAuxDeuxBouts) {
  // Every white space code point, as UTF-8.
  const char* blancs[] = {
      "\t",           "\n",           "\v",           "\f",           "\r",           " ",
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x85", "\xE2\x80\x8A",
      "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (const char* blanc : blancs) {
    const std::string b = blanc;
    EXPECT_EQ(rogner_blancs(b + "a" + b + "b" + b), "a" + b + "b") << testing::PrintToString(b);
    EXPECT_EQ(rogner_blancs(b + b), "") << testing::PrintToString(b);
  }
}

TEST(Blancs, CeQuiNEstPasUnBlancReste) {
  struct Cas {
    std::string texte;
    std::string attendu;
  };
  const Cas cas[] = {
      {"\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a"},  // zero-width space: a format character, not white space
      {"\xE1\xA0\x8E"
       "a",
       "\xE1\xA0\x8E"
       "a"},  // Mongolian vowel separator: no longer white space
      {"\xEF\xBB\xBF"
       "a",
       "\xEF\xBB\xBF"
       "a"},                                        // byte order mark
      {"a\x1C", "a\x1C"},                           // information separators are controls
      {"\xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9"},  // letters of two bytes before a blank
      {"\xF0\x9D\x84\x9E\xE3\x80\x80", "\xF0\x9D\x84\x9E"},
      {" \xFF ", " \xFF "},  // not UTF-8: left as it is
      {"", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(rogner_blancs(c.texte), c.attendu) << testing::PrintToString(c.texte);
}

TEST(Blancs, LesPointsDeCodeBlancs) {
  for (char32_t point :
       {0x09u, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x2000u, 0x200Au, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u}) {
    EXPECT_TRUE(est_blanc(point)) << std::hex << static_cast<unsigned>(point);
  }
  for (char32_t point :
       {0x08u, 0x0Eu, 0x1Fu, 0x84u, 0x86u, 0x180Eu, 0x200Bu, 0x2027u, 0x202Au, 0x2060u, 0xFEFFu, 0x3001u, 0x41u}) {
    EXPECT_FALSE(est_blanc(point)) << std::hex << static_cast<unsigned>(point);
  }
}

}  // namespace
}  // namespace vestrio
