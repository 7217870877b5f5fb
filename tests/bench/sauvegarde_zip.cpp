// The backup archive writer measured, outside the test run. Prints figures, passes or fails on none.
//
//   sauvegarde_zip [FOLDER] [MEGABYTES]
//
// 1. MEGABYTES (default 1024) of mixed files (a third random bytes like photos, a third CSV-like
//    text, a third long runs like office files) written to FOLDER (default the temporary folder),
//    then archived by our writer (each file read whole, Deflate 6, as the page sends them) and by
//    Info-ZIP's `zip -6`: throughput of each, archive sizes, ratio of the two speeds.
// 2. One entry of 4.5 GiB streamed from a sparse file: the ZIP64 sizes and end records, checked by
//    `unzip -t`.
#include "sauvegarde/ecrivain_zip.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vestrio::EcrivainZip;
using vestrio::Methode;

namespace {

double secondes_depuis(std::chrono::steady_clock::time_point debut) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

// Returns exactly taille bytes of one kind: 0 gives random 8-byte words, 1 gives
// semicolon-separated rows, and other values give runs of 4096 to 8191 equal letters among A, B
// and C. The generator is passed by reference, so each file continues the sequence where the
// previous one stopped.
std::string contenu(int genre, std::size_t taille, std::mt19937_64& aleas) {
  std::string octets;
  octets.reserve(taille);
  if (genre == 0) {
    while (octets.size() < taille) {
      const auto v = aleas();
      octets.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
  } else if (genre == 1) {
    for (std::uint64_t i = 0; octets.size() < taille; ++i) {
      octets += "\"" + std::to_string(i) + "\";\"Client " + std::to_string(aleas() % 5000) + "\";\"" +
                std::to_string(aleas() % 100000) + "," + std::to_string(aleas() % 100) + "\";\"2026-12-16\"\r\n";
    }
  } else {
    while (octets.size() < taille) octets.append(4096 + aleas() % 4096, static_cast<char>('A' + aleas() % 3));
  }
  // The loops stop once the size is reached or passed, so the last row or run may overshoot and is
  // cut here.
  octets.resize(taille);
  return octets;
}

// A file that cannot be opened gives an empty string, with no error.
std::string lire(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream t;
  t << f.rdbuf();
  return t.str();
}

// Flushing first keeps the lines already printed ahead of what the child process writes to the
// same output. The result is the raw status of system, of which the callers only test equality
// with 0.
int lancer(const std::string& commande) {
  std::fflush(stdout);
  return std::system(commande.c_str());
}

void melange(const fs::path& racine, std::size_t mega) {
  const fs::path dossier = racine / "melange";
  fs::remove_all(dossier);
  fs::create_directories(dossier);
  constexpr std::size_t kTailleFichier = 4 << 20;
  // The default 1024 gives 256 files of 4 MiB. Under 12 the floor of three applies, so that each
  // kind of content is present once.
  const std::size_t nombre = std::max<std::size_t>(3, (mega << 20) / kTailleFichier);
  std::mt19937_64 aleas(2026);
  std::vector<fs::path> fichiers;
  for (std::size_t i = 0; i < nombre; ++i) {
    fichiers.push_back(dossier / ("f" + std::to_string(i) + ".bin"));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the sync below.
    std::ofstream(fichiers.back(), std::ios::binary) << contenu(static_cast<int>(i % 3), kTailleFichier, aleas);
  }
  const double entree = static_cast<double>(nombre * kTailleFichier);
  // Writes the inputs out to disk before the first timer starts, so that this work does not weigh
  // on our writer's time.
  lancer("sync");

  const fs::path notre = racine / "notre.zip";
  auto debut = std::chrono::steady_clock::now();
  auto ecrivain = EcrivainZip::creer(notre);
  if (!ecrivain) return void(std::cerr << ecrivain.erreur << "\n");
  for (const auto& f : fichiers) {
    // The writer receives a pointer and a length into this string, which has to live through the
    // call.
    const std::string octets = lire(f);
    const auto fait = ecrivain->ajouter("melange/" + f.filename().string(),
                                        {reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()},
                                        Methode::deflate, std::time(nullptr));
    if (!fait) return void(std::cerr << fait.erreur << "\n");
  }
  // The archive has to be finished before the timer is read and before its size is taken or unzip
  // tests it.
  if (auto fin = ecrivain->terminer(); !fin) return void(std::cerr << fin.erreur << "\n");
  const double t_notre = secondes_depuis(debut);

  const fs::path leur = racine / "zip6.zip";
  // zip updates an archive that already exists, so a leftover would change both the work and the
  // size.
  fs::remove(leur);
  debut = std::chrono::steady_clock::now();
  // Running from the work folder makes zip store the same relative names as our writer,
  // melange/f0.bin and so on. The sync is inside the timed command.
  lancer("cd '" + racine.string() + "' && zip -6 -q -r zip6.zip melange && sync");
  const double t_zip = secondes_depuis(debut);

  const double taille_notre = static_cast<double>(fs::file_size(notre));
  const double taille_zip = static_cast<double>(fs::file_size(leur));
  // Megabytes are decimal here while the argument counts in MiB: 1024 asked for is printed as 1074
  // MB.
  std::printf("mixed input: %zu files, %.0f MB\n", nombre, entree / 1e6);
  std::printf("our writer : %6.2f s  %7.1f MB/s  archive %.1f MB (%.3f of input)\n", t_notre, entree / 1e6 / t_notre,
              taille_notre / 1e6, taille_notre / entree);
  std::printf("zip -6     : %6.2f s  %7.1f MB/s  archive %.1f MB (%.3f of input)\n", t_zip, entree / 1e6 / t_zip,
              taille_zip / 1e6, taille_zip / entree);
  // Above 1 our writer is the faster one: 10 s against 20 s for zip gives 2.00.
  std::printf("speed ratio (ours / zip -6): %.2f\n", t_zip / t_notre);
  std::printf("unzip -t of ours: %s\n",
              lancer("unzip -tqq '" + notre.string() + "' >/dev/null") == 0 ? "ok" : "FAILED");
  fs::remove_all(dossier);
  fs::remove(notre);
  fs::remove(leur);
}

// Streams one entry in the order commencer, ecrire for each piece, finir for the entry, then
// terminer for the archive. The size exceeds 4,294,967,295, the largest value of a 32-bit size
// field, which is what calls for ZIP64.
void grand(const fs::path& racine) {
  const fs::path creux = racine / "creux.bin";
  constexpr std::uint64_t kTaille = 4'831'838'208;  // 4.5 GiB
  { std::ofstream(creux, std::ios::binary); }
  // Extending the empty file makes it read as zeros, without writing 4.5 GiB where the file system
  // supports holes.
  fs::resize_file(creux, kTaille);
  const fs::path archive = racine / "grand.zip";
  const auto debut = std::chrono::steady_clock::now();
  auto ecrivain = EcrivainZip::creer(archive);
  if (!ecrivain) return void(std::cerr << ecrivain.erreur << "\n");
  std::ifstream source(creux, std::ios::binary);
  std::vector<char> morceau(1 << 20);
  if (!ecrivain->commencer("creux.bin", Methode::deflate, std::time(nullptr))) return;
  while (source) {
    source.read(morceau.data(), static_cast<std::streamsize>(morceau.size()));
    const auto lu = static_cast<std::size_t>(source.gcount());
    // The size is exactly 4608 pieces of 1 MiB, so the stream is still good after the last full
    // one. The next read returns 0 bytes and ends the loop here.
    if (lu == 0) break;
    if (auto e = ecrivain->ecrire({reinterpret_cast<const std::uint8_t*>(morceau.data()), lu}); !e) {
      return void(std::cerr << e.erreur << "\n");
    }
  }
  if (auto f = ecrivain->finir(); !f) return void(std::cerr << f.erreur << "\n");
  if (auto t = ecrivain->terminer(); !t) return void(std::cerr << t.erreur << "\n");
  const double duree = secondes_depuis(debut);
  std::printf("4.5 GiB sparse entry: %.2f s (%.0f MB/s), archive %.1f MB\n", duree, kTaille / 1e6 / duree,
              static_cast<double>(fs::file_size(archive)) / 1e6);
  std::printf("unzip -t: %s\n", lancer("unzip -tqq '" + archive.string() + "' >/dev/null") == 0 ? "ok" : "FAILED");
  lancer("zipinfo -v '" + archive.string() + "' | grep -E 'uncompressed size|compressed size' | head -2");
  fs::remove(creux);
  fs::remove(archive);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path racine = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vestrio-banc-zip";
  const std::size_t mega = argc > 2 ? std::stoul(argv[2]) : 1024;
  fs::create_directories(racine);
  melange(racine, mega);
  grand(racine);
  // Also clears what an early return in melange or grand left behind.
  fs::remove_all(racine);
  return 0;
}
