/*
 * Parses a JSON text and records repeated member names through the parser's callback, since the
 * finished object holds one value per name.
 */
#include "lib/corps_json.hpp"

#include <set>
#include <string>
#include <vector>

namespace vestrio {

std::optional<Json> analyser_corps_json(std::string_view texte) {
  struct Objet {
    std::set<std::string> noms;
    std::vector<std::string> doublons;
  };
  // A stack with one entry per open object, so that a nested object may reuse a name of its parent
  // without counting as a repeat.
  std::vector<Objet> ouverts;
  auto suivi = [&ouverts](int, Json::parse_event_t evenement, Json& valeur) {
    switch (evenement) {
      case Json::parse_event_t::object_start:
        ouverts.emplace_back();
        break;
      case Json::parse_event_t::key:
        if (!ouverts.back().noms.insert(valeur.get<std::string>()).second) {
          ouverts.back().doublons.push_back(valeur.get<std::string>());
        }
        break;
      case Json::parse_event_t::object_end:
        // The object is complete here, so the list can join it. A name met three times is listed
        // twice.
        if (!ouverts.back().doublons.empty()) valeur[std::string(kCleDoublons)] = ouverts.back().doublons;
        ouverts.pop_back();
        break;
      default:
        break;
    }
    return true;
  };
  // The final false turns exceptions off: a syntax error gives a discarded value.
  Json resultat = Json::parse(texte.begin(), texte.end(), suivi, false);
  if (resultat.is_discarded()) return std::nullopt;
  return resultat;
}

}  // namespace vestrio
