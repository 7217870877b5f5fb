#pragma once

#include "lib/etat.hpp"
#include "lib/reponse_commande.hpp"
#include "lib/requete_commande.hpp"
#include "lib/resultat.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace vestrio {

// How a command runs as the interface sees it: synchronous commands read their arguments on the
// main thread and answer before the dispatcher returns; asynchronous ones are moved into a task.
enum class Voie { synchrone, asynchrone };

// Where the body runs once its arguments are read: right there (on the main thread or in the task),
// or on the runtime's pool of blocking threads, answering when it is done (mail-server sessions,
// and reading a file that may be large without holding up the window).
enum class Lieu { sur_place, bloquant };

// A command's arguments once read: either the body bound to them, or the text refusing the call.
using Preparation = Resultat<std::function<ReponseCommande()>>;

// One row of the command table.
struct Commande {
  std::string_view nom;
  Voie voie;
  Lieu lieu;
  std::function<Preparation(RequeteCommande&, Etat&)> preparer;
};

// Binds a body to the readers of its arguments. The readers run in order and the first refusal
// decides the answer; the body then receives the values in the same order (moved: it runs once).
template <typename Corps, typename... Lecteurs>
std::function<Preparation(RequeteCommande&, Etat&)> lier(Corps corps, Lecteurs... lecteurs) {
  return [corps, lecteurs = std::make_tuple(lecteurs...)](RequeteCommande& requete, Etat& etat) -> Preparation {
    std::tuple<std::optional<typename Lecteurs::Type>...> valeurs;
    auto lecture = Resultat<void>::ok();
    const auto lire_un = [&](const auto& lecteur, auto& valeur) {
      auto lu = lecteur.lire(requete, etat);
      if (!lu) lecture = Resultat<void>::echec(std::move(lu.erreur));
      valeur = std::move(lu.valeur);
      return static_cast<bool>(lecture);
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      static_cast<void>((lire_un(std::get<I>(lecteurs), std::get<I>(valeurs)) && ...));
    }
    (std::index_sequence_for<Lecteurs...>{});
    if (!lecture) return Preparation::echec(std::move(lecture.erreur));
    return Preparation::ok([corps, valeurs = std::move(valeurs)]() mutable {
      return std::apply([&](auto&... valeur) { return corps(std::move(*valeur)...); }, valeurs);
    });
  };
}

// The body of a command whose work is not in this version yet; its arguments are still read.
inline constexpr std::string_view kTexteIndisponible = "Cette fonction n'est pas encore disponible dans cette version.";

struct Indisponible {
  template <typename... Valeurs>
  ReponseCommande operator()(const Valeurs&...) const {
    return ReponseCommande::echec(std::string(kTexteIndisponible));
  }
};
// A function object, named like the function it stands for.
inline constexpr Indisponible indisponible{};  // NOLINT(readability-identifier-naming)

}  // namespace vestrio
