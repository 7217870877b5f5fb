/*
 * Writes a zip archive in one pass, going back only to fill in each entry's CRC and sizes. For
 * each entry, commencer emits a local header with zeros, ecrire adds the data, and finir patches
 * the header through corriger and files the entry in `repertoire_`; terminer then writes the
 * directory and end records. All output goes through emettre into `tampon_`, and `position_` stays
 * equal to `debut_tampon_` plus the buffer's size. Failures inside an entry go through echouer,
 * which cuts the archive back to the entry's start.
 */
#include "sauvegarde/ecrivain_zip.hpp"

#include "lib/erreur_systeme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vestrio {
namespace {

constexpr std::size_t kTailleTampon = 8192;
constexpr int kNiveauDeflate = 6;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kNomsUtf8 = 0x0800;
constexpr std::uint16_t kBlocZip64 = 0x0001;
constexpr std::uint32_t kSignatureLocale = 0x04034B50;
constexpr std::uint32_t kSignatureCentrale = 0x02014B50;
constexpr std::uint32_t kSignatureFinZip64 = 0x06064B50;
constexpr std::uint32_t kSignatureRepereZip64 = 0x07064B50;
constexpr std::uint32_t kSignatureFin = 0x06054B50;
// All ones in a 32-bit size or offset field tells a reader to take the real value from the ZIP64
// data; the 16-bit constant does the same for entry counts.
constexpr std::uint32_t kPlein32 = 0xFFFFFFFF;
constexpr std::uint16_t kPlein16 = 0xFFFF;
// Where, from the start of a local header, its CRC and the ZIP64 sizes lie (the extra block follows
// the 30 fixed bytes and the name).
constexpr std::uint64_t kDecalageCrc = 14;
constexpr std::size_t kEnteteLocale = 30;
// Two 2-byte fields (block id and length) and two 8-byte sizes: 4 + 16 = 20. It must match what
// commencer writes.
constexpr std::size_t kBlocLocal = 20;
// As above with a third 8-byte value, the local header's offset: 4 + 24 = 28.
constexpr std::size_t kBlocCentral = 28;

// Little-endian fields appended to a record being built.
struct Champs {
  std::vector<std::uint8_t> octets;
  // The low byte goes first, so 0x0800 is stored as 00 08. Each method returns the object so that
  // a record reads as one chain in field order.
  Champs& u16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) octets.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Champs& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) octets.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Champs& u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) octets.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Champs& texte(std::string_view t) {
    octets.insert(octets.end(), t.begin(), t.end());
    return *this;
  }
};

// Reads errno, so it must be called right after the failing call.
Resultat<void> erreur_systeme() { return Resultat<void>::echec(texte_erreur_systeme(errno)); }

// pwrite may take fewer bytes than asked, hence the loop. The explicit offset lets the same
// function extend the file and rewrite earlier bytes without moving any file position.
Resultat<void> ecrire_tout_a(int fd, const std::uint8_t* octets, std::size_t nombre, std::uint64_t position) {
  while (nombre > 0) {
    const auto n = ::pwrite(fd, octets, nombre, static_cast<off_t>(position));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return erreur_systeme();
    octets += n;
    position += static_cast<std::uint64_t>(n);
    nombre -= static_cast<std::size_t>(n);
  }
  return Resultat<void>::ok();
}

std::string texte_zlib(int code, const z_stream& flux) {
  if (flux.msg) return flux.msg;
  return "erreur de compression (" + std::to_string(code) + ")";
}

}  // namespace

// The time packs hour, minute and half-seconds into 5, 6 and 5 bits: 13:45:30 gives 26624 + 1440 +
// 15 = 28079. The date packs years since 1980, month and day into 7, 4 and 5 bits: 2024-03-05
// gives 22528 + 96 + 5 = 22629.
MomentDos moment_dos(std::time_t instant) {
  std::tm t{};
  if (!::gmtime_r(&instant, &t) || t.tm_year + 1900 < 1980 || t.tm_year + 1900 > 2107) {
    return {0, static_cast<std::uint16_t>((1 << 5) | 1)};
  }
  const auto heure = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  const auto date = static_cast<std::uint16_t>(((t.tm_year + 1900 - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  return {heure, date};
}

// deflateEnd frees what zlib allocated behind the stream, and delete frees the z_stream itself, so
// the order cannot be swapped.
void FinDeflate::operator()(z_stream* flux) const {
  deflateEnd(flux);
  delete flux;
}

Resultat<EcrivainZip> EcrivainZip::creer(const std::filesystem::path& chemin) {
  const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Resultat<EcrivainZip>::echec(texte_erreur_systeme(errno));
  EcrivainZip ecrivain;
  ecrivain.fichier_ = Descripteur(fd);
  ecrivain.tampon_.reserve(kTailleTampon);
  // Held on the heap because zlib's internal state keeps a pointer back to its z_stream: the
  // address must not change when the EcrivainZip is moved.
  auto flux = std::unique_ptr<z_stream, FinDeflate>(new z_stream{});
  // Negative window bits ask for raw deflate data without the zlib header and trailer, as a zip
  // entry requires. This single stream serves every deflated entry in turn.
  const int code = deflateInit2(flux.get(), kNiveauDeflate, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) {
    // deflateEnd must not see a stream that never started.
    const std::string texte = texte_zlib(code, *flux);
    delete flux.release();
    return Resultat<EcrivainZip>::echec(texte);
  }
  ecrivain.flux_ = std::move(flux);
  return Resultat<EcrivainZip>::ok(std::move(ecrivain));
}

Resultat<void> EcrivainZip::refus_si_inutilisable() const {
  if (!inutilisable_.empty()) return Resultat<void>::echec(inutilisable_);
  if (termine_) return Resultat<void>::echec("L'archive est déjà terminée.");
  return Resultat<void>::ok();
}

// On failure the buffer and `debut_tampon_` are left as they were, so echouer can still save the
// bytes that belong to earlier entries.
Resultat<void> EcrivainZip::vider() {
  if (tampon_.empty()) return Resultat<void>::ok();
  auto ecriture = ecrire_tout_a(fichier_.fd(), tampon_.data(), tampon_.size(), debut_tampon_);
  if (!ecriture) return ecriture;
  debut_tampon_ += tampon_.size();
  tampon_.clear();
  return Resultat<void>::ok();
}

Resultat<void> EcrivainZip::emettre(const void* octets, std::size_t nombre) {
  const auto* p = static_cast<const std::uint8_t*>(octets);
  while (nombre > 0) {
    // A full buffer is flushed only when more bytes arrive, so up to 8192 bytes can still be
    // waiting after any call; terminer has to call vider itself.
    if (tampon_.size() == kTailleTampon) {
      if (auto vidage = vider(); !vidage) return vidage;
    }
    const std::size_t part = std::min(nombre, kTailleTampon - tampon_.size());
    tampon_.insert(tampon_.end(), p, p + part);
    p += part;
    nombre -= part;
    position_ += part;
  }
  return Resultat<void>::ok();
}

// Rewrites bytes already emitted: in the buffer when they are still there, in the file otherwise.
Resultat<void> EcrivainZip::corriger(std::uint64_t position, const void* octets, std::size_t nombre) {
  const auto* p = static_cast<const std::uint8_t*>(octets);
  // The range may straddle the start of the buffer. With `debut_tampon_` at 8192, 16 bytes at 8184
  // are split into 8 written to the file and 8 copied to the front of the buffer. The caller must
  // stay within bytes already emitted, as the copy does not extend the buffer.
  if (position < debut_tampon_) {
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(nombre, debut_tampon_ - position));
    if (auto ecriture = ecrire_tout_a(fichier_.fd(), p, part, position); !ecriture) return ecriture;
    p += part;
    nombre -= part;
    position += part;
  }
  if (nombre > 0) std::memcpy(tampon_.data() + (position - debut_tampon_), p, nombre);
  return Resultat<void>::ok();
}

// A failure inside an entry: the file goes back to where the entry began. What the buffer still
// holds of the entries before it reaches the file first, and the file is cut only once everything
// before the cut is on disk; when that cannot be done, the archive stops taking anything.
Resultat<void> EcrivainZip::echouer(std::string texte) {
  const std::uint64_t debut = en_cours_ ? en_cours_->position : position_;
  en_cours_.reset();
  bool entier = true;
  // Here the buffer starts with bytes of earlier entries. With the buffer at 8192 and the entry at
  // 9000, the first 808 bytes are saved. Otherwise the entry began at or before the buffer, and
  // everything buffered belongs to it.
  if (debut > debut_tampon_) {
    const auto avant = static_cast<std::size_t>(debut - debut_tampon_);
    entier = static_cast<bool>(ecrire_tout_a(fichier_.fd(), tampon_.data(), avant, debut_tampon_));
  }
  tampon_.clear();
  debut_tampon_ = debut;
  position_ = debut;
  struct stat etat {};
  // `entier` is tested first because ftruncate would also lengthen a short file with zeros, hiding
  // the missing bytes behind the right size.
  if (!entier || ::ftruncate(fichier_.fd(), static_cast<off_t>(debut)) != 0 || ::fstat(fichier_.fd(), &etat) != 0 ||
      static_cast<std::uint64_t>(etat.st_size) != debut) {
    inutilisable_ = texte;
  }
  return Resultat<void>::echec(std::move(texte));
}

Resultat<void> EcrivainZip::commencer(std::string_view nom, Methode methode, std::time_t debut) {
  if (auto refus = refus_si_inutilisable(); !refus) return refus;
  if (en_cours_) return Resultat<void>::echec("Une entrée est déjà en cours d'écriture.");
  // The header stores the name's length in 16 bits. Checking before anything is emitted leaves the
  // archive untouched by the refusal.
  if (nom.size() > std::numeric_limits<std::uint16_t>::max()) return Resultat<void>::echec("Nom d'entrée trop long");
  EntreeCentrale entree;
  entree.nom = std::string(nom);
  entree.position = position_;
  entree.methode = methode;
  entree.moment = moment_dos(debut);
  // Set before the header is emitted, so that a failure there lets echouer find the offset to cut
  // back to.
  en_cours_ = entree;
  Champs entete;
  // The CRC and the two 64-bit sizes are zeros here because they are known only once the data has
  // passed; finir overwrites them in place. The 32-bit sizes are all ones to send readers to the
  // extra block.
  entete.u32(kSignatureLocale)
      .u16(kVersionZip64)
      .u16(kNomsUtf8)
      .u16(static_cast<std::uint16_t>(methode))
      .u16(entree.moment.heure)
      .u16(entree.moment.date)
      .u32(0)
      .u32(kPlein32)
      .u32(kPlein32)
      .u16(static_cast<std::uint16_t>(nom.size()))
      .u16(kBlocLocal)
      .texte(nom)
      .u16(kBlocZip64)
      .u16(16)
      .u64(0)
      .u64(0);
  if (auto ecriture = emettre(entete.octets.data(), entete.octets.size()); !ecriture) return echouer(ecriture.erreur);
  // Clears whatever the previous entry left in the shared stream, including one abandoned halfway,
  // while keeping its settings and memory.
  if (methode == Methode::deflate && deflateReset(flux_.get()) != Z_OK)
    return echouer(texte_zlib(Z_STREAM_ERROR, *flux_));
  return Resultat<void>::ok();
}

Resultat<void> EcrivainZip::deflater(std::span<const std::uint8_t> donnees, int drapeau) {
  std::uint8_t sortie[kTailleTampon];
  std::size_t restant = donnees.size();
  const std::uint8_t* p = donnees.data();
  do {
    // zlib counts input in a uInt, so larger spans are fed in pieces. Only the last piece carries
    // the caller's flag, as finishing earlier would end the stream before all the data.
    const auto morceau = static_cast<uInt>(std::min<std::size_t>(restant, std::numeric_limits<uInt>::max()));
    const int drapeau_morceau = morceau == restant ? drapeau : Z_NO_FLUSH;
    flux_->next_in = const_cast<Bytef*>(p);
    flux_->avail_in = morceau;
    int code = Z_OK;
    // Runs at least once, so an empty span with Z_FINISH still drains what zlib holds back. A full
    // output buffer may mean more is pending, and finishing goes on until Z_STREAM_END.
    do {
      flux_->next_out = sortie;
      flux_->avail_out = sizeof sortie;
      code = deflate(flux_.get(), drapeau_morceau);
      // Z_BUF_ERROR is not a failure: it comes back when the previous call filled the output
      // exactly and nothing was left to produce.
      if (code == Z_STREAM_ERROR) return Resultat<void>::echec(texte_zlib(code, *flux_));
      const std::size_t produit = sizeof sortie - flux_->avail_out;
      if (auto ecriture = emettre(sortie, produit); !ecriture) return ecriture;
      en_cours_->taille_compressee += produit;
    } while (flux_->avail_out == 0 || (drapeau_morceau == Z_FINISH && code != Z_STREAM_END));
    p += morceau;
    restant -= morceau;
  } while (restant > 0);
  return Resultat<void>::ok();
}

Resultat<void> EcrivainZip::ecrire(std::span<const std::uint8_t> donnees) {
  if (auto refus = refus_si_inutilisable(); !refus) return refus;
  if (!en_cours_) return Resultat<void>::echec("Aucune entrée en cours d'écriture.");
  // crc32 continues from the value of earlier pieces and, like deflate, takes a uInt length, hence
  // the loop. It covers the data before compression.
  std::uint32_t crc = en_cours_->crc;
  for (std::size_t fait = 0; fait < donnees.size();) {
    const auto morceau =
        static_cast<uInt>(std::min<std::size_t>(donnees.size() - fait, std::numeric_limits<uInt>::max()));
    crc = static_cast<std::uint32_t>(crc32(crc, donnees.data() + fait, morceau));
    fait += morceau;
  }
  en_cours_->crc = crc;
  en_cours_->taille += donnees.size();
  Resultat<void> ecriture = Resultat<void>::ok();
  if (en_cours_->methode == Methode::deflate) {
    if (!donnees.empty()) ecriture = deflater(donnees, Z_NO_FLUSH);
  } else {
    ecriture = emettre(donnees.data(), donnees.size());
    en_cours_->taille_compressee += donnees.size();
  }
  // Drops the whole entry, not just this piece: afterwards no entry is open, and a further ecrire
  // or finir is refused.
  if (!ecriture) return echouer(ecriture.erreur);
  return Resultat<void>::ok();
}

Resultat<void> EcrivainZip::finir() {
  if (auto refus = refus_si_inutilisable(); !refus) return refus;
  if (!en_cours_) return Resultat<void>::echec("Aucune entrée en cours d'écriture.");
  if (en_cours_->methode == Methode::deflate) {
    // Must run before the sizes are read below, since the last compressed bytes still add to
    // `taille_compressee`.
    if (auto fin = deflater({}, Z_FINISH); !fin) return echouer(fin.erreur);
  }
  const EntreeCentrale& entree = *en_cours_;
  Champs crc;
  crc.u32(entree.crc);
  Champs tailles;
  tailles.u64(entree.taille).u64(entree.taille_compressee);
  // Skips the fixed header, the name and the extra block's 4 bytes of id and length. For an entry
  // at 100 with a 5-byte name, the sizes lie at 100 + 30 + 5 + 4 = 139 and the CRC at 114.
  const std::uint64_t bloc = entree.position + kEnteteLocale + entree.nom.size() + 4;
  if (auto c = corriger(entree.position + kDecalageCrc, crc.octets.data(), crc.octets.size()); !c)
    return echouer(c.erreur);
  if (auto c = corriger(bloc, tailles.octets.data(), tailles.octets.size()); !c) return echouer(c.erreur);
  // `entree` refers to the object moved from here, so it must not be read after this line.
  repertoire_.push_back(std::move(*en_cours_));
  en_cours_.reset();
  return Resultat<void>::ok();
}

// When ecrire or finir fails, echouer has already removed the entry, so there is nothing to undo
// here and the next entry can be tried.
Resultat<void> EcrivainZip::ajouter(std::string_view nom, std::span<const std::uint8_t> donnees, Methode methode,
                                    std::time_t debut) {
  if (auto c = commencer(nom, methode, debut); !c) return c;
  if (auto e = ecrire(donnees); !e) return e;
  return finir();
}

Resultat<void> EcrivainZip::terminer() {
  if (auto refus = refus_si_inutilisable(); !refus) return refus;
  if (en_cours_) return Resultat<void>::echec("Une entrée est encore en cours d'écriture.");
  // A failure here leaves an archive without its end: nothing more is written to it.
  const auto abandonner = [this](std::string texte) {
    inutilisable_ = texte;
    return Resultat<void>::echec(std::move(texte));
  };
  const std::uint64_t debut_repertoire = position_;
  for (const auto& entree : repertoire_) {
    Champs centrale;
    // Repeats what the local header says, now with final values. The 32-bit sizes and offset are
    // all ones, and the extra block gives them in the order ZIP64 prescribes: size, compressed
    // size, offset.
    centrale.u32(kSignatureCentrale)
        .u16(kVersionZip64)
        .u16(kVersionZip64)
        .u16(kNomsUtf8)
        .u16(static_cast<std::uint16_t>(entree.methode))
        .u16(entree.moment.heure)
        .u16(entree.moment.date)
        .u32(entree.crc)
        .u32(kPlein32)
        .u32(kPlein32)
        .u16(static_cast<std::uint16_t>(entree.nom.size()))
        .u16(kBlocCentral)
        .u16(0)
        .u16(0)
        .u16(0)
        .u32(0)
        .u32(kPlein32)
        .texte(entree.nom)
        .u16(kBlocZip64)
        .u16(24)
        .u64(entree.taille)
        .u64(entree.taille_compressee)
        .u64(entree.position);
    if (auto e = emettre(centrale.octets.data(), centrale.octets.size()); !e) return abandonner(e.erreur);
  }
  const std::uint64_t taille_repertoire = position_ - debut_repertoire;
  const std::uint64_t nombre = repertoire_.size();
  // The comparison is >= because the full value itself is the marker: a count of 65,535 in the
  // classic record would read as "see the ZIP64 record".
  const bool zip64 = nombre >= kPlein16 || debut_repertoire >= kPlein32 || taille_repertoire >= kPlein32;
  Champs fin;
  if (zip64) {
    const std::uint64_t debut_fin64 = position_;
    // The 44 counts the record's bytes after its signature and this length field: 2 + 2 + 4 + 4 +
    // 4 × 8. The locator that follows gives the record's offset, which is how a reader coming from
    // the end of the file finds it.
    fin.u32(kSignatureFinZip64)
        .u64(44)
        .u16(kVersionZip64)
        .u16(kVersionZip64)
        .u32(0)
        .u32(0)
        .u64(nombre)
        .u64(nombre)
        .u64(taille_repertoire)
        .u64(debut_repertoire)
        .u32(kSignatureRepereZip64)
        .u32(0)
        .u64(debut_fin64)
        .u32(1);
  }
  // Once ZIP64 records are present, every count, size and offset of the classic record is filled
  // with ones, even those that would fit.
  const auto borne16 = [&](std::uint64_t v) { return static_cast<std::uint16_t>(zip64 ? kPlein16 : v); };
  const auto borne32 = [&](std::uint64_t v) { return static_cast<std::uint32_t>(zip64 ? kPlein32 : v); };
  fin.u32(kSignatureFin)
      .u16(0)
      .u16(0)
      .u16(borne16(nombre))
      .u16(borne16(nombre))
      .u32(borne32(taille_repertoire))
      .u32(borne32(debut_repertoire))
      .u16(0);
  if (auto e = emettre(fin.octets.data(), fin.octets.size()); !e) return abandonner(e.erreur);
  if (auto e = vider(); !e) return abandonner(e.erreur);
  // The sync comes after the last flush and before success is recorded, so a disk error is
  // reported instead of being lost at the close.
  if (::fsync(fichier_.fd()) != 0) return abandonner(texte_erreur_systeme(errno));
  termine_ = true;
  return fichier_.fermer();
}

}  // namespace vestrio
