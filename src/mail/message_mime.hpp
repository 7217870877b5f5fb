#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// One part of a message: where its bytes are, what its headers say, what it is.
struct PartieMime {
  enum class Genre { Texte, Html, AutreTexte, Media, Message, Conteneur, Autre };
  std::size_t debut = 0;        // offset of the part's headers in the message
  std::size_t debut_corps = 0;  // offset of its body
  std::size_t fin = 0;          // end of its body
  std::string type;             // lower case; empty without a Content-Type header
  std::string sous_type;
  bool type_present = false;
  Genre genre = Genre::Texte;
  std::vector<std::size_t> enfants;
};

// A parsed message: its bytes, its parts (the first is the message itself, the others follow
// in the message's order, each container before its children), and the text bodies, HTML
// bodies and attachments as part numbers in the message's order.
struct MessageMime {
  std::string octets;
  std::vector<PartieMime> parties;
  std::vector<std::size_t> corps_texte;
  std::vector<std::size_t> corps_html;
  std::vector<std::size_t> pieces;
};

// The header block of a part.
inline std::string_view bloc_entetes(const MessageMime& message, std::size_t partie) {
  const PartieMime& p = message.parties[partie];
  return std::string_view(message.octets).substr(p.debut, p.debut_corps - p.debut);
}

}  // namespace vestrio
