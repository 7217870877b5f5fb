#pragma once

#include "lib/enregistrements.hpp"
#include "lib/etat.hpp"
#include "lib/lecture_json.hpp"
#include "lib/requete_commande.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

// "invalid args `K` for command `C`: " followed by the reason.
std::string erreur_argument(std::string_view cle, std::string_view commande, std::string_view raison);

// The JSON value under `cle` in the request's body, or the refusal: a raw body refuses every
// JSON argument; a body without the key refuses a required argument and gives nothing for an
// optional one.
std::optional<std::string> valeur_argument(const RequeteCommande& requete, std::string_view cle, bool requis,
                                           const Json*& valeur);

// One reader per argument kind, as the rows of the command table name them. A reader fills its
// value from the request, or gives the whole text of the refusal that the call is then answered with.
namespace lecteurs {

// A JSON argument of kind T: text, u32, u64, boolean, list of texts, a record, or their optional forms.
template <typename T>
struct Argument {
  using Type = T;
  std::string_view cle;

  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<T>& sortie) const {
    const Json* valeur = nullptr;
    if (auto refus = valeur_argument(requete, cle, true, valeur)) return refus;
    T lu{};
    if (auto raison = lire_json(*valeur, lu)) return erreur_argument(cle, requete.nom, *raison);
    sortie = std::move(lu);
    return std::nullopt;
  }
};

template <typename T>
struct Argument<std::optional<T>> {
  using Type = std::optional<T>;
  std::string_view cle;

  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const {
    const Json* valeur = nullptr;
    if (auto refus = valeur_argument(requete, cle, false, valeur)) return refus;
    Type lu;
    if (valeur) {
      if (auto raison = lire_json(*valeur, lu)) return erreur_argument(cle, requete.nom, *raison);
    }
    sortie = std::move(lu);
    return std::nullopt;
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
  std::optional<std::string> lire(RequeteCommande&, Etat& etat, std::optional<Type>& sortie) const {
    sortie = std::ref(etat);
    return std::nullopt;
  }
};

// The application handle of the request (to emit events).
struct Application {
  using Type = PoigneeApplication;
  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const {
    sortie = requete.application;
    return std::nullopt;
  }
};

// The raw body of an upload command; a JSON body is refused with "Fichier vide".
struct CorpsOctets {
  using Type = Octets;
  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const;
};

// A request header, read only when made of visible ASCII characters and tabs; otherwise it counts
// as missing: refused with its name followed by " manquant", or nothing for an optional header.
struct Entete {
  using Type = std::string;
  std::string_view nom;
  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const;
};

struct EnteteOptionnel {
  using Type = std::optional<std::string>;
  std::string_view nom;
  std::optional<std::string> lire(RequeteCommande& requete, Etat&, std::optional<Type>& sortie) const;
};

}  // namespace lecteurs
}  // namespace vestrio
