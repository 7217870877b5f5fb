// Runs one of the program's own commands without a window, through the same dispatcher, and prints
// its answer on one line: "ok " + the compact JSON value, or "erreur " + the error text. Events the
// command emits come first, one line each: "evenement " + name + " " + compact JSON. With
// --attendre, a successful call then waits for that event (the end of a run or of a sign-in) and
// prints the events until it came.
//
//   vestrio-commande [--corps FICHIER] [--entete nom=valeur]... [--accorder CHEMIN]... [--attendre EVENEMENT] NOM
//   [JSON]
#include "app/table_commandes.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/corps_json.hpp"
#include "lib/etat.hpp"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

int usage(const std::string& message) {
  std::cerr << "vestrio-commande: " << message << "\n"
            << "usage: vestrio-commande [--corps FICHIER] [--entete nom=valeur]... [--accorder CHEMIN]... "
               "[--attendre EVENEMENT] NOM [JSON]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vestrio;
  std::vector<std::string> positionnels;
  std::optional<std::string> fichier_corps;
  std::map<std::string, std::string> entetes;
  std::vector<std::string> accordes;
  std::optional<std::string> attendu;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool a_valeur = i + 1 < argc;
    if (argument == "--corps" && a_valeur) {
      fichier_corps = argv[++i];
    } else if (argument == "--entete" && a_valeur) {
      const std::string entete = argv[++i];
      const auto egal = entete.find('=');
      if (egal == std::string::npos) return usage("en-tête sans « = » : " + entete);
      std::string nom = entete.substr(0, egal);
      std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::tolower(c); });
      entetes[nom] = entete.substr(egal + 1);
    } else if (argument == "--accorder" && a_valeur) {
      accordes.push_back(argv[++i]);
    } else if (argument == "--attendre" && a_valeur) {
      attendu = argv[++i];
    } else if (argument.rfind("--", 0) == 0) {
      return usage("option inconnue ou incomplète : " + argument);
    } else {
      positionnels.push_back(argument);
    }
  }
  if (positionnels.empty() || positionnels.size() > 2) return usage("il faut un nom de commande et au plus un JSON");
  if (fichier_corps && positionnels.size() == 2) return usage("--corps et un JSON ne vont pas ensemble");

  RequeteCommande requete;
  requete.nom = positionnels[0];
  requete.entetes = std::move(entetes);
  if (fichier_corps) {
    std::ifstream fichier(*fichier_corps, std::ios::binary);
    if (!fichier) return usage("impossible de lire " + *fichier_corps);
    requete.corps = Octets(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
  } else {
    auto corps = analyser_corps_json(positionnels.size() == 2 ? positionnels[1] : "{}");
    if (!corps) return usage("JSON illisible : " + positionnels[1]);
    requete.corps = std::move(*corps);
  }
  for (const auto& chemin : accordes) accorder_chemin(chemin);

  std::mutex verrou;
  std::condition_variable fin;
  std::optional<ReponseCommande> reponse;
  bool arrive = false;
  requete.application.emettre = [&](std::string_view evenement, const Json& charge) {
    std::lock_guard garde(verrou);
    if (arrive) return;
    std::cout << "evenement " << evenement << " " << json_compact(charge) << std::endl;
    if (attendu && evenement == *attendu) {
      arrive = true;
      fin.notify_all();
    }
  };
  requete.repondeur = Repondeur([&](ReponseCommande recue) {
    std::lock_guard garde(verrou);
    reponse = std::move(recue);
    fin.notify_all();
  });

  Etat etat;
  const std::string nom = requete.nom;
  if (!aiguiller_commande(std::move(requete), etat)) {
    std::cout << "erreur Command " << nom << " not found" << std::endl;
    return 0;
  }
  std::unique_lock attente(verrou);
  fin.wait(attente, [&] { return reponse.has_value(); });
  if (*reponse)
    std::cout << "ok " << json_compact(**reponse) << std::endl;
  else
    std::cout << "erreur " << reponse->erreur << std::endl;
  if (attendu && *reponse) fin.wait(attente, [&] { return arrive; });
  // Reader threads of a run may still be going: leave without running destructors under them.
  std::cout.flush();
  std::_Exit(0);
}
