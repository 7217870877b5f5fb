#pragma once

#include "lib/reponse_commande.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vestrio {

using Octets = std::vector<std::uint8_t>;

// Hands the one answer of a request back to whoever sent it. It can be taken once:
// a second answer is dropped, so a request is never answered twice.
class Repondeur {
 public:
  using Fonction = std::function<void(ReponseCommande)>;

  Repondeur() = default;
  explicit Repondeur(Fonction fonction) : etat_(std::make_shared<Etat>(Etat{std::move(fonction)})) {}

  // Returns false when the request had already been answered.
  bool repondre(ReponseCommande reponse) const {
    if (!etat_) return false;
    Fonction fonction;
    fonction.swap(etat_->fonction);
    if (!fonction) return false;
    fonction(std::move(reponse));
    return true;
  }

 private:
  struct Etat {
    Fonction fonction;
  };
  std::shared_ptr<Etat> etat_;
};

// What a command may ask of the application it runs in, taken from the request, never from its body.
struct PoigneeApplication {
  // Sends an event to every web view of the application; callable from any thread.
  std::function<void(std::string_view evenement, const Json& charge)> emettre;
};

// One command request as the shell (or the headless runner) delivers it.
struct RequeteCommande {
  std::string nom;
  // A JSON value for every command but the two upload commands, which receive raw bytes.
  std::variant<Json, Octets> corps;
  // Request headers, names in lower case; only the raw-body commands read them.
  std::map<std::string, std::string> entetes;
  Repondeur repondeur;
  PoigneeApplication application;
};

}  // namespace vestrio
