#pragma once

#include "app/table_commandes.hpp"
#include "lib/etat.hpp"
#include "outils/environnement.hpp"
#include "outils/fichiers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vestrio::test {

namespace fs = std::filesystem;

// The events a command sent, in the order they came, and a wait on a condition over them.
struct Evenements {
  std::mutex verrou;
  std::condition_variable arrivee;
  std::vector<std::pair<std::string, Json>> liste;

  void ajouter(std::string_view nom, const Json& charge) {
    std::lock_guard garde(verrou);
    liste.emplace_back(std::string(nom), charge);
    arrivee.notify_all();
  }

  // Waits (at most a minute) until the condition holds over the events, and gives them.
  std::vector<std::pair<std::string, Json>> attendre(
      const std::function<bool(const std::vector<std::pair<std::string, Json>>&)>& condition) {
    std::unique_lock attente(verrou);
    arrivee.wait_for(attente, std::chrono::minutes(1), [&] { return condition(liste); });
    return liste;
  }

  // Waits for an event of that name carrying this run (or any payload when `run` is empty).
  std::vector<std::pair<std::string, Json>> attendre_evenement(const std::string& nom, const std::string& run = "") {
    return attendre([&](const auto& liste) {
      for (const auto& [recu, charge] : liste) {
        if (recu == nom && (run.empty() || (charge.is_object() && charge.value("run", "") == run))) return true;
      }
      return false;
    });
  }
};

inline void ecrire_fichier_texte(const fs::path& chemin, std::string_view texte) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << texte;
}

// A profile of its own (HOME, Documents), a bin folder first on PATH holding our fake `claude`,
// the shared state of the commands, and the events they send.
struct BancCreation : ::testing::Test {
  ProfilTemporaire profil;
  EnvironnementTemporaire environnement;
  fs::path bin = profil.home() / "bin";
  fs::path journal = profil.home() / "journal";
  Etat etat;
  std::shared_ptr<Evenements> evenements = std::make_shared<Evenements>();

  BancCreation() {
    fs::create_directories(bin);
    // Only our bin and the system's: a real engine tool elsewhere on the machine is never found.
    environnement.definir("PATH", bin.string() + ":/usr/bin:/bin");
    environnement.definir("FAUX_CLAUDE_JOURNAL", journal.string());
  }

  fs::path propre() const { return profil.home() / "Documents" / "Brenmoor"; }
  fs::path marque(const std::string& nom) const { return propre() / "marques" / nom; }

  void installer_faux_claude(const fs::path& dossier) {
    fs::create_directories(dossier);
    fs::copy_file(fs::path(VESTRIO_SOURCE_DIR) / "tests/creation/faux_claude", dossier / "claude",
                  fs::copy_options::overwrite_existing);
  }
  void scenario(const std::string& nom) { environnement.definir("FAUX_CLAUDE_SCENARIO", nom); }

  // Runs a command through the dispatcher and gives its one answer, as "ok <json>" or "erreur <texte>".
  std::string appeler(const std::string& nom, Json corps = Json::object(),
                      std::map<std::string, std::string> entetes = {}) {
    return appeler_corps(nom, std::move(corps), std::move(entetes));
  }

  std::string appeler_corps(const std::string& nom, std::variant<Json, Octets> corps,
                            std::map<std::string, std::string> entetes = {}) {
    struct Attente {
      std::mutex verrou;
      std::condition_variable fin;
      std::optional<ReponseCommande> reponse;
    };
    auto attente = std::make_shared<Attente>();
    RequeteCommande requete;
    requete.nom = nom;
    requete.corps = std::move(corps);
    requete.entetes = std::move(entetes);
    requete.application.emettre = [evenements = evenements](std::string_view evenement, const Json& charge) {
      evenements->ajouter(evenement, charge);
    };
    requete.repondeur = Repondeur([attente](ReponseCommande reponse) {
      std::lock_guard garde(attente->verrou);
      attente->reponse = std::move(reponse);
      attente->fin.notify_all();
    });
    if (!aiguiller_commande(std::move(requete), etat)) return "inconnue";
    std::unique_lock verrou(attente->verrou);
    attente->fin.wait_for(verrou, std::chrono::minutes(2), [&] { return attente->reponse.has_value(); });
    if (!attente->reponse) return "<aucune réponse>";
    return *attente->reponse ? "ok " + json_compact(**attente->reponse) : "erreur " + attente->reponse->erreur;
  }

  // The arguments the fake tool received, one text each.
  std::vector<std::string> arguments_recus() const {
    const std::string brut = lire_fichier_texte(journal.string() + ".args");
    std::vector<std::string> arguments;
    std::size_t debut = 0;
    for (auto fin = brut.find('\0'); fin != std::string::npos; fin = brut.find('\0', debut)) {
      arguments.push_back(brut.substr(debut, fin - debut));
      debut = fin + 1;
    }
    return arguments;
  }

  // What the fake tool recorded of its start: "dossier=<folder>" and "env=<name>" lines.
  std::vector<std::string> journal_recu() const {
    std::vector<std::string> lignes;
    std::istringstream flux(lire_fichier_texte(journal));
    for (std::string ligne; std::getline(flux, ligne);) lignes.push_back(ligne);
    return lignes;
  }
};

}  // namespace vestrio::test
