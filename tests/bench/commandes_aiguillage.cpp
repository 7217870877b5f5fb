// Figures of the dispatcher: the cost of one synchronous call, of reading four arguments, and of
// reading a 15 MiB file through `lire_fichier`. Prints figures; checks nothing.
#include "app/table_commandes.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/commandes_fichiers.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace vestrio;
using Horloge = std::chrono::steady_clock;

// Wall time since debut divided by the number of calls, so it includes the loop and whatever the
// loop builds.
double nanosecondes_par_appel(Horloge::time_point debut, std::size_t nombre) {
  return std::chrono::duration<double, std::nano>(Horloge::now() - debut).count() / static_cast<double>(nombre);
}

}  // namespace

int main() {
  Etat etat;
  constexpr std::size_t kNombre = 200000;

  auto debut = Horloge::now();
  // The request is moved into the dispatcher, so each turn needs a new one and its construction is
  // part of the figure.
  for (std::size_t i = 0; i < kNombre; ++i) {
    RequeteCommande requete;
    requete.nom = "maintenant";
    // Drops the answer; only the path up to it is timed.
    requete.repondeur = Repondeur([](ReponseCommande) {});
    aiguiller_commande(std::move(requete), etat);
  }
  std::printf("maintenant, appel complet : %.0f ns\n", nanosecondes_par_appel(debut, kNombre));

  const Commande* liste = trouver_commande("mail_liste");
  const Json arguments = {{"entreprise", "acme~2"}, {"dossier", "INBOX"}, {"page", 3}, {"recherche", "facture"}};
  debut = Horloge::now();
  for (std::size_t i = 0; i < kNombre; ++i) {
    RequeteCommande requete;
    requete.nom = "mail_liste";
    requete.corps = arguments;
    // Prepares the call without running it, so no mail server is contacted. Copying the JSON
    // arguments into the request is timed as well.
    auto preparation = liste->preparer(requete, etat);
    if (!preparation) return 1;
  }
  std::printf("mail_liste, lecture des 4 arguments : %.0f ns\n", nanosecondes_par_appel(debut, kNombre));

  // The process number keeps two runs at the same time from sharing a file.
  const auto chemin = std::filesystem::temp_directory_path() / ("vestrio-bench-" + std::to_string(getpid()) + ".bin");
  // Exactly the largest size the read allows. The temporary stream closes at the end of the
  // statement, so the file is complete before it is read.
  std::ofstream(chemin, std::ios::binary) << std::string(kTailleMaximaleLecture, 'x');
  accorder_chemin(chemin);
  constexpr int kLectures = 10;
  debut = Horloge::now();
  for (int i = 0; i < kLectures; ++i) {
    if (!lire_fichier(chemin.string())) return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count() / kLectures;
  // 15.0 repeats the file's size, so it must follow kTailleMaximaleLecture. At 10 ms the rate is
  // 15 / 0.01 = 1500.
  std::printf("lire_fichier, 15 Mio : %.1f ms (%.0f Mo/s)\n", ms, 15.0 / (ms / 1000.0));
  std::filesystem::remove(chemin);
  return 0;
}
