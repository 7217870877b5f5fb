/*
 * Lists the entries of a zip archive from its central directory, without opening an entry.
 * trouver_repertoire searches the end of the file for the closing record, follows it to the ZIP64
 * one when needed, and gives the directory's count, size and start. lire_repertoire_zip then loads
 * that block whole and walks its records one after the other. Reads use pread, so the descriptor's
 * own offset does not move.
 */
#include "creation/repertoire_zip.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace vestrio {
namespace {

constexpr std::uint32_t kSignatureFin = 0x06054B50;
constexpr std::uint32_t kSignatureRepereZip64 = 0x07064B50;
constexpr std::uint32_t kSignatureFinZip64 = 0x06064B50;
constexpr std::uint32_t kSignatureCentrale = 0x02014B50;
constexpr std::size_t kFin = 22;
constexpr std::size_t kRepereZip64 = 20;
constexpr std::size_t kFinZip64 = 56;
constexpr std::size_t kCentrale = 46;
// The comment's length is a 16-bit field, so the closing record starts at most 22 + 65535 = 65557
// bytes before the end of the file.
constexpr std::size_t kCommentaireMaximum = 0xFFFF;
constexpr std::uint16_t kBlocZip64 = 0x0001;

// Little-endian: the loop starts at the highest byte, so 50 4B 05 06 on disk gives 0x06054B50.
// Nothing is checked here; the caller makes sure that the bytes exist.
std::uint64_t lire_le(const std::string& octets, std::size_t position, int taille) {
  std::uint64_t valeur = 0;
  for (int i = taille - 1; i >= 0; --i) valeur = (valeur << 8) | static_cast<unsigned char>(octets[position + i]);
  return valeur;
}

// `nombre` bytes from `position`, or nothing when the file does not hold them.
std::optional<std::string> lire_a(int fd, std::uint64_t position, std::size_t nombre) {
  // The buffer is allocated before anything is read, so callers pass either a small constant or a
  // size already held against the file's.
  std::string octets(nombre, '\0');
  std::size_t lus = 0;
  while (lus < nombre) {
    const ssize_t n = ::pread(fd, octets.data() + lus, nombre - lus, static_cast<off_t>(position + lus));
    if (n < 0 && errno == EINTR) continue;
    // 0 means the end of the file: a partial read counts as a failure.
    if (n <= 0) return std::nullopt;
    lus += static_cast<std::size_t>(n);
  }
  return octets;
}

struct Repertoire {
  std::uint64_t nombre = 0;
  std::uint64_t taille = 0;
  std::uint64_t debut = 0;
};

std::optional<Repertoire> trouver_repertoire(int fd) {
  struct stat etat {};
  // This minimum also keeps the subtraction of kFin below from wrapping around.
  if (::fstat(fd, &etat) != 0 || etat.st_size < static_cast<off_t>(kFin)) return std::nullopt;
  const auto taille_fichier = static_cast<std::uint64_t>(etat.st_size);
  const std::uint64_t queue = std::min<std::uint64_t>(taille_fichier, kFin + kCommentaireMaximum);
  const auto fin = lire_a(fd, taille_fichier - queue, static_cast<std::size_t>(queue));
  if (!fin) return std::nullopt;
  // Goes backwards from the last place where a record fits: with 100 bytes held, i is first 78.
  // The test comes before the decrement, so the unsigned index stops after 0.
  for (std::size_t i = fin->size() - kFin + 1; i-- > 0;) {
    if (lire_le(*fin, i, 4) != kSignatureFin) continue;
    Repertoire repertoire{lire_le(*fin, i + 10, 2), lire_le(*fin, i + 12, 4), lire_le(*fin, i + 16, 4)};
    const std::uint64_t position_fin = taille_fichier - queue + i;
    // A field filled with ones says that the true value stands in the ZIP64 record, reached
    // through a locator placed just before the closing record.
    const bool zip64 = repertoire.nombre == 0xFFFF || repertoire.taille == 0xFFFFFFFF || repertoire.debut == 0xFFFFFFFF;
    if (zip64 && position_fin >= kRepereZip64) {
      const auto repere = lire_a(fd, position_fin - kRepereZip64, kRepereZip64);
      if (!repere || lire_le(*repere, 0, 4) != kSignatureRepereZip64) return std::nullopt;
      const auto fin64 = lire_a(fd, lire_le(*repere, 8, 8), kFinZip64);
      if (!fin64 || lire_le(*fin64, 0, 4) != kSignatureFinZip64) return std::nullopt;
      repertoire = {lire_le(*fin64, 32, 8), lire_le(*fin64, 40, 8), lire_le(*fin64, 48, 8)};
    }
    // Written as a subtraction because debut + taille could overflow 64 bits; the first test keeps
    // the difference from going below zero.
    if (repertoire.debut > taille_fichier || repertoire.taille > taille_fichier - repertoire.debut) return std::nullopt;
    return repertoire;
  }
  return std::nullopt;
}

}  // namespace

Resultat<std::vector<EntreeStockee>> lire_repertoire_zip(int fd, std::uint64_t maximum, const std::string& trop,
                                                         const std::string& pas_un_zip) {
  using R = Resultat<std::vector<EntreeStockee>>;
  const auto repertoire = trouver_repertoire(fd);
  if (!repertoire) return R::echec(pas_un_zip);
  // Judged on the announced count, before the directory is loaded.
  if (repertoire->nombre > maximum) return R::echec(trop);
  const auto octets = lire_a(fd, repertoire->debut, static_cast<std::size_t>(repertoire->taille));
  if (!octets) return R::echec(pas_un_zip);
  std::vector<EntreeStockee> entrees;
  std::size_t i = 0;
  for (std::uint64_t n = 0; n < repertoire->nombre; ++n) {
    // An announced count larger than the records present fails here: the whole list is refused,
    // never shortened.
    if (i + kCentrale > octets->size() || lire_le(*octets, i, 4) != kSignatureCentrale) return R::echec(pas_un_zip);
    EntreeStockee entree;
    entree.drapeaux = static_cast<std::uint16_t>(lire_le(*octets, i + 8, 2));
    entree.methode = static_cast<std::uint16_t>(lire_le(*octets, i + 10, 2));
    // Not returned, but needed below: when this field is full, its ZIP64 value takes eight bytes
    // between those of the other two.
    std::uint64_t compressee = lire_le(*octets, i + 20, 4);
    entree.taille = lire_le(*octets, i + 24, 4);
    const std::size_t longueur_nom = lire_le(*octets, i + 28, 2);
    const std::size_t longueur_extra = lire_le(*octets, i + 30, 2);
    const std::size_t longueur_commentaire = lire_le(*octets, i + 32, 2);
    entree.position = lire_le(*octets, i + 42, 4);
    const std::size_t nom = i + kCentrale;
    const std::size_t extra = nom + longueur_nom;
    i = extra + longueur_extra + longueur_commentaire;
    // Checked before the name is cut out; name, extra block and comment must all lie within the
    // directory.
    if (i > octets->size()) return R::echec(pas_un_zip);
    entree.nom = octets->substr(nom, longueur_nom);
    // ZIP64 values stand in the extra block for the fields that are full, in their fixed order.
    for (std::size_t b = extra; b + 4 <= extra + longueur_extra;) {
      const auto id = lire_le(*octets, b, 2);
      const std::size_t taille_bloc = lire_le(*octets, b + 2, 2);
      std::size_t champ = b + 4;
      // A block that claims too much is cut at the end of the extra data. The end is at least b +
      // 4, so the loop always advances.
      const std::size_t fin_bloc = std::min(champ + taille_bloc, extra + longueur_extra);
      if (id == kBlocZip64) {
        for (std::uint64_t* valeur : {&entree.taille, &compressee, &entree.position}) {
          // Only full fields have a value in the block. With taille and position full but
          // compressee at 1000, taille takes bytes 0 to 7 and position bytes 8 to 15.
          if (*valeur != 0xFFFFFFFF) continue;
          if (champ + 8 > fin_bloc) return R::echec(pas_un_zip);
          *valeur = lire_le(*octets, champ, 8);
          champ += 8;
        }
      }
      b = fin_bloc;
    }
    entrees.push_back(std::move(entree));
  }
  return R::ok(std::move(entrees));
}

}  // namespace vestrio
