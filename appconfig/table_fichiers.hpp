#pragma once

// The layout of a table of embedded files, shared by the build-time generator (which writes one as
// C++ constants) and the program (which looks paths up in it). Paths are stored without a leading
// slash ("index.html", "assets/index-AbC123.js"); contents are brotli streams.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vestrio {

struct EntreeFichier {
  std::string_view chemin;
  const char* compresse;
  std::size_t taille_compressee;
  std::size_t taille;
};

// A minimal perfect hash over the paths: the hash of a path picks a bucket, the bucket's
// displacement pair picks the one slot where the path can be, and one comparison confirms it.
struct TableFichiers {
  const EntreeFichier* entrees;  // one per slot
  std::size_t nombre;
  const std::uint16_t (*deplacements)[2];  // one pair per bucket
  std::size_t nombre_seaux;
  std::uint64_t graine;
  std::string_view politique_contenu;  // sent with the entry page
};

constexpr std::uint64_t melanger(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr std::uint64_t hachage_chemin(std::string_view chemin, std::uint64_t graine) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ graine;
  for (const char c : chemin) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return melanger(h);
}

struct PlaceChemin {
  std::size_t seau;
  std::uint64_t f1, f2;
};

constexpr PlaceChemin place_chemin(std::uint64_t hachage, std::size_t nombre_seaux, std::size_t nombre) {
  const std::uint64_t second = melanger(hachage + 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::size_t>(hachage % nombre_seaux), (second & 0xffffffffULL) % nombre, (second >> 32) % nombre};
}

constexpr std::size_t case_chemin(const PlaceChemin& place, std::uint16_t d0, std::uint16_t d1, std::size_t nombre) {
  return static_cast<std::size_t>((place.f1 + static_cast<std::uint64_t>(d0) * place.f2 + d1) % nombre);
}

}  // namespace vestrio
