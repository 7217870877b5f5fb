/*
 * Decodes JSON objects into records by means of a table of fields: each row pairs a member name
 * with a function that reads a value straight into the local record, and `lire_champs` runs the
 * table over the object. Along the way an absent text means success and a present one is the
 * reason for refusal; `enregistrement` then turns record and reason into the result. A list of
 * attachments is read element by element through the same `lire_json` family.
 */
#include "lib/enregistrements.hpp"

#include "lib/corps_json.hpp"
#include "lib/lecture_json.hpp"

#include <functional>
#include <string_view>

namespace vestrio {
namespace {

// One row of a record's table. `lire` holds a reference to the member it fills, so a row must not
// be used after its record is gone or moved.
struct Champ {
  std::string_view nom;
  bool requis;
  std::function<std::optional<std::string>(const Json&)> lire;
};

// Reads the member into `sortie`, or gives the reason it does not fit.
template <typename T>
std::optional<std::string> remplir(const Json& valeur, T& sortie) {
  auto lu = lire_json<T>(valeur);
  if (!lu) return std::move(lu.erreur);
  // Reached only after a successful read, so a refused value leaves the member as it was.
  sortie = std::move(*lu);
  return std::nullopt;
}

// A plain member makes a required field. For a std::optional member the more specialised overload
// below is chosen, which makes a field that may be left out.
template <typename T>
Champ champ(std::string_view nom, T& sortie) {
  return {nom, true, [&sortie](const Json& valeur) { return remplir(valeur, sortie); }};
}

template <typename T>
Champ champ(std::string_view nom, std::optional<T>& sortie) {
  return {nom, false, [&sortie](const Json& valeur) { return remplir(valeur, sortie); }};
}

// A password: a mistyped value is named by its type only, so that it never reaches an error text.
Champ champ_secret(std::string_view nom, std::string& sortie) {
  return {nom, true, [&sortie](const Json& valeur) -> std::optional<std::string> {
            // Only the presence of a reason is used here; its text is dropped and another is built
            // from the type.
            if (!remplir(valeur, sortie)) return std::nullopt;
            return "invalid type: " + decrire_type_json(valeur) + ", expected a string";
          }};
}

// The first problem found is the answer, in this order: not an object, a repeated known name, a
// value that does not fit, then the first missing required field in table order.
std::optional<std::string> lire_champs(const Json& objet, std::string_view type, const std::vector<Champ>& champs) {
  if (!objet.is_object()) return type_invalide(objet, "struct " + std::string(type));
  // Gives a pointer into `champs`, from which the row's index is derived further down, or null for
  // an unknown name.
  const auto connu = [&champs](std::string_view nom) {
    for (const auto& c : champs) {
      if (c.nom == nom) return &c;
    }
    return static_cast<const Champ*>(nullptr);
  };
  if (const auto doublons = objet.find(std::string(kCleDoublons)); doublons != objet.end()) {
    for (const auto& nom : *doublons) {
      // A repeated name that the record does not know is ignored, just as a single unknown member
      // is.
      if (nom.is_string() && connu(nom.get_ref<const std::string&>())) {
        return "duplicate field `" + nom.get<std::string>() + "`";
      }
    }
  }
  std::vector<bool> vus(champs.size(), false);
  for (const auto& [nom, valeur] : objet.items()) {
    const Champ* c = connu(nom);
    // This also skips the `kCleDoublons` member that the parser may have added.
    if (!c) continue;
    if (auto raison = c->lire(valeur)) return raison;
    // The distance from the start of the table is the row's index: 2 for the third row. A member
    // counts as seen once its value was accepted.
    vus[static_cast<std::size_t>(c - champs.data())] = true;
  }
  for (std::size_t i = 0; i < champs.size(); ++i) {
    if (!vus[i] && champs[i].requis) return "missing field `" + std::string(champs[i].nom) + "`";
  }
  return std::nullopt;
}

// The record read, or the reason why not.
template <typename T>
Resultat<T> enregistrement(T lu, std::optional<std::string> raison) {
  if (raison) return Resultat<T>::echec(std::move(*raison));
  return Resultat<T>::ok(std::move(lu));
}

}  // namespace

Resultat<Reglage> lire_json(const Json& valeur, std::type_identity<Reglage>) {
  Reglage lu;
  auto raison =
      lire_champs(valeur, "Reglage",
                  {champ("email", lu.email), champ("nom", lu.nom), champ("utilisateur", lu.utilisateur),
                   champ("imap_hote", lu.imap_hote), champ("imap_port", lu.imap_port), champ("smtp_hote", lu.smtp_hote),
                   champ("smtp_port", lu.smtp_port), champ_secret("mot_de_passe", lu.mot_de_passe)});
  // The rows refer to `lu`, so it may be moved only now that `lire_champs` has finished.
  return enregistrement(std::move(lu), std::move(raison));
}

Resultat<PieceJointe> lire_json(const Json& valeur, std::type_identity<PieceJointe>) {
  PieceJointe lu;
  auto raison = lire_champs(valeur, "PieceJointe",
                            {champ("nom", lu.nom), champ("type_mime", lu.type_mime), champ("base64", lu.base64)});
  return enregistrement(std::move(lu), std::move(raison));
}

Resultat<std::vector<PieceJointe>> lire_json(const Json& valeur, std::type_identity<std::vector<PieceJointe>>) {
  using R = Resultat<std::vector<PieceJointe>>;
  // An empty array gives an empty list, whereas null is refused like every other value that is not
  // an array.
  if (!valeur.is_array()) return R::echec(type_invalide(valeur, "a sequence"));
  std::vector<PieceJointe> lues;
  lues.reserve(valeur.size());
  for (const auto& element : valeur) {
    auto lue = lire_json<PieceJointe>(element);
    // One bad element refuses the whole list, with that element's reason; those already read are
    // dropped.
    if (!lue) return R::echec(std::move(lue.erreur));
    lues.push_back(std::move(*lue));
  }
  return R::ok(std::move(lues));
}

Resultat<Envoi> lire_json(const Json& valeur, std::type_identity<Envoi>) {
  Envoi lu;
  // The `pieces` row uses the list reader above, so the reason for a bad attachment becomes the
  // reason for refusing the message. The list itself is required but may be empty.
  auto raison = lire_champs(valeur, "Envoi",
                            {champ("a", lu.a), champ("cc", lu.cc), champ("objet", lu.objet), champ("texte", lu.texte),
                             champ("pieces", lu.pieces), champ("repond_a", lu.repond_a),
                             champ("references", lu.references), champ("dossier_envoyes", lu.dossier_envoyes)});
  return enregistrement(std::move(lu), std::move(raison));
}

}  // namespace vestrio
