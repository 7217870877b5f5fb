// Prints how fast the embedded interface files are looked up and decompressed.

#include "appconfig/fichiers_embarques.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace vestrio;
using Horloge = std::chrono::steady_clock;

int main() {
  const auto& table = kTableFichiersInterface;
  std::vector<std::string> absents;
  // Built before the clock starts, so making the strings is not timed.
  for (int i = 0; i < 1000; ++i) absents.push_back("assets/absent-" + std::to_string(i) + ".js");

  constexpr int kTours = 1000;
  // Counting and printing the hits uses each result, so the compiler can't drop the lookups. Zero
  // is the expected count.
  std::size_t trouves = 0;
  const auto debut_recherche = Horloge::now();
  for (int tour = 0; tour < kTours; ++tour) {
    for (const auto& chemin : absents) trouves += lire_fichier(table, chemin).has_value();
  }
  const std::chrono::duration<double, std::nano> recherche = Horloge::now() - debut_recherche;

  std::size_t octets = 0;
  const auto debut_decompression = Horloge::now();
  // One pass over the table, each file looked up by its own stored path; one that can't be read
  // adds no bytes.
  for (std::size_t i = 0; i < table.nombre; ++i) {
    if (const auto contenu = lire_fichier(table, table.entrees[i].chemin)) octets += contenu->size();
  }
  const std::chrono::duration<double> decompression = Horloge::now() - debut_decompression;

  std::printf("files in the table: %zu (%zu found among absent paths)\n", table.nombre, trouves);
  // The divisor is 1000 rounds of 1000 paths, a million lookups.
  std::printf("lookup of an absent path: %.1f ns\n", recherche.count() / (kTours * absents.size()));
  // MB here means a million bytes.
  std::printf("decompressing every file: %zu bytes in %.1f ms (%.1f MB/s)\n", octets, decompression.count() * 1e3,
              octets / decompression.count() / 1e6);
  return 0;
}
