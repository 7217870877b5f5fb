#pragma once

#include "lib/enregistrements.hpp"
#include "lib/etat.hpp"
#include "lib/lecture_json.hpp"
#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// "invalid args `K` for command `C`: " followed by the reason.
std::string erreur_argument(std::string_view cle, std::string_view commande, std::string_view raison);
// The reason of a required key the body does not hold: "command C missing required key K".
std::string cle_manquante(std::string_view commande, std::string_view cle);

// The JSON value under `cle` in the request's body, or the refusal: a raw body refuses every
// JSON argument; a body without the key refuses a required argument and gives a null pointer for
// an optional one.
Resultat<const Json*> valeur_argument(const RequeteCommande& requete, std::string_view cle, bool requis);

// One reader per argument kind, as the rows of the command table name them. A reader gives its
// value from the request, or the whole text of the refusal that the call is then answered with.
namespace lecteurs {

// A JSON argument of kind T: text, u32, u64, boolean, list of texts, a record, or their optional forms.
template <typename T>
struct Argument {
  using Type = T;
  std::string_view cle;

  Resultat<T> lire(RequeteCommande& requete, Etat&) const {
    auto valeur = valeur_argument(requete, cle, true);
    if (!valeur) return Resultat<T>::echec(std::move(valeur.erreur));
    auto lu = lire_json<T>(**valeur);
    if (!lu) return Resultat<T>::echec(erreur_argument(cle, requete.nom, lu.erreur));
    return lu;
  }
};

template <typename T>
struct Argument<std::optional<T>> {
  using Type = std::optional<T>;
  std::string_view cle;

  Resultat<Type> lire(RequeteCommande& requete, Etat&) const {
    auto valeur = valeur_argument(requete, cle, false);
    if (!valeur) return Resultat<Type>::echec(std::move(valeur.erreur));
    if (!*valeur) return Resultat<Type>::ok(std::nullopt);
    auto lu = lire_json<Type>(**valeur);
    if (!lu) return Resultat<Type>::echec(erreur_argument(cle, requete.nom, lu.erreur));
    return lu;
  }
};

using Texte = Argument<std::string>;
using TexteOptionnel = Argument<std::optional<std::string>>;
using U32 = Argument<std::uint32_t>;
using U32Optionnel = Argument<std::optional<std::uint32_t>>;
using U64 = Argument<std::uint64_t>;
using Booleen = Argument<bool>;
using ListeTextes = Argument<std::vector<std::string>>;
template <typename Enregistrement>
using ArgumentEnregistrement = Argument<Enregistrement>;

// The shared state, taken by type, never from the body.
struct EtatPartage {
  using Type = std::reference_wrapper<Etat>;
  Resultat<Type> lire(RequeteCommande&, Etat& etat) const { return Resultat<Type>::ok(std::ref(etat)); }
};

// The application handle of the request (to emit events).
struct Application {
  using Type = PoigneeApplication;
  Resultat<Type> lire(RequeteCommande& requete, Etat&) const { return Resultat<Type>::ok(requete.application); }
};

// The raw body of an upload command; a JSON body is refused with "Fichier vide".
struct CorpsOctets {
  using Type = Octets;
  Resultat<Type> lire(RequeteCommande& requete, Etat&) const;
};

// A request header, read only when made of visible ASCII characters and tabs; otherwise it counts
// as missing: refused with its name followed by " manquant", or nothing for an optional header.
struct Entete {
  using Type = std::string;
  std::string_view nom;
  Resultat<Type> lire(RequeteCommande& requete, Etat&) const;
};

struct EnteteOptionnel {
  using Type = std::optional<std::string>;
  std::string_view nom;
  Resultat<Type> lire(RequeteCommande& requete, Etat&) const;
};

}  // namespace lecteurs
}  // namespace vestrio
