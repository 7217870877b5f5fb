#pragma once

// Writes zip archives for the import tests, byte by byte, so that a test can make what a normal
// archiver refuses to: names that climb out, headers that lie about sizes, Zstandard entries,
// more entries than a plain end record can count.

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestrio::test {

// `inconnue` is a method no reader here knows (IBM LZ77); its data are written as they are.
enum class Methode : std::uint16_t { stockee = 0, deflate = 8, zstd = 93, inconnue = 19 };

struct EntreeZip {
  EntreeZip(std::string nom, std::string contenu, Methode methode = Methode::stockee)
      : nom(std::move(nom)), contenu(std::move(contenu)), methode(methode) {}
  // An entry of `zeros` zero bytes whose headers announce `annonce` (its true size when none).
  EntreeZip(std::string nom, Methode methode, std::optional<std::uint64_t> annonce, std::uint64_t zeros)
      : nom(std::move(nom)), methode(methode), taille_annoncee(annonce), zeros(zeros) {}

  std::string nom;
  std::string contenu;
  Methode methode = Methode::stockee;
  // The uncompressed size the headers announce, when it must differ from the content's.
  std::optional<std::uint64_t> taille_annoncee;
  // Content made of this many zero bytes instead of `contenu` (compressed as it is produced).
  std::uint64_t zeros = 0;
  // Whether the name is flagged as UTF-8; without the flag it is read as code page 437.
  bool nom_utf8 = true;
  // Flags of the headers beside the UTF-8 one (0x0001: encrypted).
  std::uint16_t drapeaux = 0;
};

namespace zip_detail {

inline void u16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void u32(std::string& s, std::uint32_t v) {
  u16(s, v & 0xFFFF);
  u16(s, v >> 16);
}
inline void u64(std::string& s, std::uint64_t v) {
  u32(s, static_cast<std::uint32_t>(v));
  u32(s, static_cast<std::uint32_t>(v >> 32));
}

inline std::string deflate_brut(const std::string& donnees) {
  z_stream flux{};
  deflateInit2(&flux, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string sortie(deflateBound(&flux, donnees.size()), '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(donnees.data()));
  flux.avail_in = static_cast<uInt>(donnees.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  deflate(&flux, Z_FINISH);
  sortie.resize(flux.total_out);
  deflateEnd(&flux);
  return sortie;
}

// Zstandard frame of the content, or of `zeros` zero bytes fed by blocks; the CRC-32 goes to `crc`.
inline std::string zstd(const EntreeZip& entree, std::uint32_t& crc) {
  ZSTD_CCtx* contexte = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(contexte, ZSTD_c_compressionLevel, 1);
  std::string sortie;
  std::string bloc = entree.zeros ? std::string(1 << 20, '\0') : entree.contenu;
  std::uint64_t reste = entree.zeros ? entree.zeros : entree.contenu.size();
  std::string tampon(ZSTD_CStreamOutSize(), '\0');
  crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  do {
    const std::size_t taille = static_cast<std::size_t>(std::min<std::uint64_t>(reste, bloc.size()));
    reste -= taille;
    crc =
        static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bloc.data()), static_cast<uInt>(taille)));
    ZSTD_inBuffer entree_z{bloc.data(), taille, 0};
    const ZSTD_EndDirective fin = reste == 0 ? ZSTD_e_end : ZSTD_e_continue;
    for (bool fini = false; !fini;) {
      ZSTD_outBuffer sortie_z{tampon.data(), tampon.size(), 0};
      const std::size_t restant = ZSTD_compressStream2(contexte, &sortie_z, &entree_z, fin);
      sortie.append(tampon.data(), sortie_z.pos);
      fini = fin == ZSTD_e_end ? restant == 0 : entree_z.pos == entree_z.size;
    }
  } while (reste > 0);
  ZSTD_freeCCtx(contexte);
  return sortie;
}

}  // namespace zip_detail

inline void ecrire_zip(const std::filesystem::path& chemin, const std::vector<EntreeZip>& entrees) {
  using namespace zip_detail;
  std::ofstream fichier(chemin, std::ios::binary);
  std::string central;
  std::uint64_t position = 0;
  for (const EntreeZip& entree : entrees) {
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entree.contenu.data()), static_cast<uInt>(entree.contenu.size())));
    std::string donnees;
    switch (entree.methode) {
      case Methode::stockee:
      case Methode::inconnue:
        donnees = entree.contenu;
        break;
      case Methode::deflate:
        donnees = deflate_brut(entree.contenu);
        break;
      case Methode::zstd:
        donnees = zstd(entree, crc);
        break;
    }
    const std::uint64_t taille = entree.taille_annoncee.value_or(entree.zeros ? entree.zeros : entree.contenu.size());
    const std::uint16_t version = entree.methode == Methode::zstd ? 63 : 20;
    std::string tete;
    u32(tete, 0x04034b50);
    u16(tete, version);
    u16(tete, (entree.nom_utf8 ? 0x0800 : 0) | entree.drapeaux);
    u16(tete, static_cast<std::uint16_t>(entree.methode));
    u16(tete, 0);
    u16(tete, 0x21);
    u32(tete, crc);
    u32(tete, static_cast<std::uint32_t>(donnees.size()));
    u32(tete, static_cast<std::uint32_t>(taille));
    u16(tete, static_cast<std::uint32_t>(entree.nom.size()));
    u16(tete, 0);
    tete += entree.nom;
    fichier << tete << donnees;

    u32(central, 0x02014b50);
    u16(central, 0x0300 | version);
    u16(central, version);
    u16(central, (entree.nom_utf8 ? 0x0800 : 0) | entree.drapeaux);
    u16(central, static_cast<std::uint16_t>(entree.methode));
    u16(central, 0);
    u16(central, 0x21);
    u32(central, crc);
    u32(central, static_cast<std::uint32_t>(donnees.size()));
    u32(central, static_cast<std::uint32_t>(taille));
    u16(central, static_cast<std::uint32_t>(entree.nom.size()));
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    const bool dossier = entree.nom.ends_with('/');
    u32(central, dossier ? (040755u << 16) | 0x10 : 0100644u << 16);
    u32(central, static_cast<std::uint32_t>(position));
    central += entree.nom;
    position += tete.size() + donnees.size();
  }
  std::string fin;
  const std::uint64_t nombre = entrees.size();
  if (nombre > 0xFFFF) {
    u32(fin, 0x06064b50);
    u64(fin, 44);
    u16(fin, 45);
    u16(fin, 45);
    u32(fin, 0);
    u32(fin, 0);
    u64(fin, nombre);
    u64(fin, nombre);
    u64(fin, central.size());
    u64(fin, position);
    u32(fin, 0x07064b50);
    u32(fin, 0);
    u64(fin, position + central.size());
    u32(fin, 1);
  }
  u32(fin, 0x06054b50);
  u16(fin, 0);
  u16(fin, 0);
  u16(fin, nombre > 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(nombre));
  u16(fin, nombre > 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(nombre));
  u32(fin, static_cast<std::uint32_t>(central.size()));
  u32(fin, static_cast<std::uint32_t>(position));
  u16(fin, 0);
  fichier << central << fin;
}

}  // namespace vestrio::test
