#pragma once

#include "lib/descripteur.hpp"
#include "lib/resultat.hpp"

#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vestrio {

enum class Methode : std::uint16_t { stockee = 0, deflate = 8 };

// An MS-DOS date and time as a zip entry carries them.
struct MomentDos {
  std::uint16_t heure = 0;
  std::uint16_t date = 0;
};

// The instant in UTC, in 2-second steps; an instant outside the years 1980 to 2107 gives
// 1980-01-01 00:00:00.
MomentDos moment_dos(std::time_t instant);

struct FinDeflate {
  void operator()(z_stream* flux) const;
};

// A zip archive written front to back into one file through an 8 KiB buffer. Every entry carries
// ZIP64 size fields, names are UTF-8, there is no archive comment; the end records are ZIP64 ones
// as soon as the archive holds 65,535 entries or passes 4 GiB. Only the entry being written and the
// directory (one small record per entry) stay in memory.
//
// A write that fails inside an entry cuts the file back to where that entry began, so the archive
// stays whole without it; when even that fails, every later call answers the first failure.
class EcrivainZip {
 public:
  // Creates (or empties) the file at `chemin`, mode 0666 less the umask.
  static Resultat<EcrivainZip> creer(const std::filesystem::path& chemin);

  Resultat<void> ajouter(std::string_view nom, std::span<const std::uint8_t> donnees, Methode methode,
                         std::time_t debut);

  // An entry given in pieces, for data that does not sit whole in memory.
  Resultat<void> commencer(std::string_view nom, Methode methode, std::time_t debut);
  Resultat<void> ecrire(std::span<const std::uint8_t> donnees);
  Resultat<void> finir();

  // Writes the directory and the end records, syncs the file and closes it.
  Resultat<void> terminer();

  std::uint64_t taille() const { return position_; }

 private:
  struct EntreeCentrale {
    std::string nom;
    std::uint32_t crc = 0;
    std::uint64_t taille_compressee = 0;
    std::uint64_t taille = 0;
    std::uint64_t position = 0;
    Methode methode = Methode::stockee;
    MomentDos moment;
  };

  Resultat<void> emettre(const void* octets, std::size_t nombre);
  Resultat<void> vider();
  Resultat<void> corriger(std::uint64_t position, const void* octets, std::size_t nombre);
  Resultat<void> deflater(std::span<const std::uint8_t> donnees, int drapeau);
  Resultat<void> echouer(std::string texte);
  Resultat<void> refus_si_inutilisable() const;

  Descripteur fichier_;
  std::vector<std::uint8_t> tampon_;
  std::uint64_t debut_tampon_ = 0;  // offset in the file of the buffer's first byte
  std::uint64_t position_ = 0;      // offset of the next byte written
  std::unique_ptr<z_stream, FinDeflate> flux_;
  std::vector<EntreeCentrale> repertoire_;
  std::optional<EntreeCentrale> en_cours_;
  std::string inutilisable_;
  bool termine_ = false;
};

}  // namespace vestrio
