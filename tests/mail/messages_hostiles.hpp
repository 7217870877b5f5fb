#pragma once

// Big hostile message bodies, made on the fly for the tests and the benchmark.

#include <string>
#include <vector>

namespace vestrio::test {

// A page of `nombre` empty style elements before one paragraph, "Lisible".
inline std::string page_de_styles(std::size_t nombre) {
  std::string page = "<html><body>";
  page.reserve(page.size() + nombre * 15 + 40);
  for (std::size_t i = 0; i < nombre; ++i) page += "<style></style>";
  return page + "<p>Lisible</p></body></html>";
}

// A Content-Type header and body of `profondeur` multipart/mixed one inside the other, the
// innermost holding `parties_du_fond` (each its headers, a blank line and its body). No
// boundary is a prefix of another.
inline std::string multiparts_imbriques(std::size_t profondeur, const std::vector<std::string>& parties_du_fond) {
  const auto limite = [](std::size_t niveau) { return "niveau-" + std::to_string(niveau) + "-fin"; };
  std::string texte;
  for (std::size_t niveau = 0; niveau + 1 < profondeur; ++niveau) {
    texte += "Content-Type: multipart/mixed; boundary=\"" + limite(niveau) + "\"\r\n\r\n--" + limite(niveau) + "\r\n";
  }
  const std::string fond = limite(profondeur - 1);
  texte += "Content-Type: multipart/mixed; boundary=\"" + fond + "\"\r\n\r\n";
  for (const std::string& partie : parties_du_fond) texte += "--" + fond + "\r\n" + partie + "\r\n";
  texte += "--" + fond + "--";
  for (std::size_t niveau = profondeur - 1; niveau-- > 0;) texte += "\r\n--" + limite(niveau) + "--";
  return texte + "\r\n";
}

}  // namespace vestrio::test
