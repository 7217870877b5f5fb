#pragma once

#include "app/table_commandes.hpp"
#include "lib/corps_json.hpp"
#include "lib/etat.hpp"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace vestrio::test {

// What one call of the dispatcher gave: whether the name was known, the one answer, the thread it
// came from, and whether it had arrived when the dispatcher returned.
struct Appel {
  bool traitee = false;
  std::optional<ReponseCommande> reponse;
  int reponses = 0;
  std::thread::id fil_reponse;
  bool repondue_avant_retour = false;

  std::string texte() const {
    if (!reponse) return "<aucune réponse>";
    return *reponse ? "ok " + json_compact(**reponse) : "erreur " + reponse->erreur;
  }
};

inline Appel appeler(const std::string& nom, std::variant<Json, Octets> corps,
                     std::map<std::string, std::string> entetes = {}) {
  static Etat etat;
  struct Partage {
    std::mutex verrou;
    std::condition_variable fin;
    Appel appel;
  };
  auto partage = std::make_shared<Partage>();
  RequeteCommande requete;
  requete.nom = nom;
  requete.corps = std::move(corps);
  requete.entetes = std::move(entetes);
  requete.repondeur = Repondeur([partage](ReponseCommande reponse) {
    std::lock_guard garde(partage->verrou);
    ++partage->appel.reponses;
    partage->appel.reponse = std::move(reponse);
    partage->appel.fil_reponse = std::this_thread::get_id();
    partage->fin.notify_all();
  });
  const bool traitee = aiguiller_commande(std::move(requete), etat);
  std::unique_lock attente(partage->verrou);
  partage->appel.traitee = traitee;
  partage->appel.repondue_avant_retour = partage->appel.reponse.has_value();
  if (traitee) {
    partage->fin.wait_for(attente, std::chrono::seconds(20), [&] { return partage->appel.reponse.has_value(); });
  }
  return partage->appel;
}

// A call with a JSON body given as text, parsed as the shell parses it.
inline Appel appeler_json(const std::string& nom, const std::string& json) {
  return appeler(nom, analyser_corps_json(json).value());
}

}  // namespace vestrio::test
