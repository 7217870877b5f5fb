/*
 * Undoes the transfer encoding of one MIME part. octets_decodes cuts the body out of the message's
 * bytes, takes the encoding name from the part's own headers and hands the body to one of two
 * decoders; with no name, or another one, the bytes come back unchanged. Both decoders report no
 * error on damaged input.
 */
#include "mail/decodage_transfert.hpp"

#include "mail/entetes_mime.hpp"

namespace vestrio {

namespace {

int valeur_base64(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string decoder_base64_souple(std::string_view texte) {
  std::string sortie;
  unsigned tampon = 0;
  int bits = 0;
  for (unsigned char c : texte) {
    int v = valeur_base64(c);
    if (v < 0) {
      if (c == '=') break;
      continue;
    }
    // Old bits are not cleared: they shift out of the top, and the mask below picks the 8 wanted.
    // "TWFu" gives 19, 22, 5, 46 and yields a byte at 12, 10 and 8 bits: "Man".
    tampon = (tampon << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      sortie += static_cast<char>((tampon >> bits) & 0xFF);
    }
  }
  return sortie;
}

std::string decoder_qp(std::string_view texte) {
  std::string sortie;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    char c = texte[i];
    if (c != '=') {
      sortie += c;
      continue;
    }
    // A soft break: the "=" vanishes with the CRLF, LF or lone CR after it, which joins the two
    // lines.
    if (i + 1 < texte.size() && (texte[i + 1] == '\n' || texte[i + 1] == '\r')) {
      ++i;
      if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
      continue;
    }
    if (i + 2 < texte.size() && valeur_hexa(texte[i + 1]) >= 0 && valeur_hexa(texte[i + 2]) >= 0) {
      sortie += static_cast<char>(valeur_hexa(texte[i + 1]) * 16 + valeur_hexa(texte[i + 2]));
      i += 2;
      continue;
    }
    sortie += c;
  }
  return sortie;
}

std::string octets_decodes(const MessageMime& message, std::size_t numero) {
  const PartieMime& p = message.parties[numero];
  std::string_view corps = std::string_view(message.octets).substr(p.debut_corps, p.fin - p.debut_corps);
  auto encodage = chercher_entete(bloc_entetes(message, numero), "Content-Transfer-Encoding");
  std::string nom = encodage ? valeur_principale(*encodage) : std::string();
  if (nom == "base64") return decoder_base64_souple(corps);
  if (nom == "quoted-printable") return decoder_qp(corps);
  return std::string(corps);
}

}  // namespace vestrio
