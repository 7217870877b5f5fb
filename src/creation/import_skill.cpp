/*
 * Unpacks one skill folder from a zip archive into a brand's skills folder. Names, sizes, flags
 * and positions come from the archive's list of entries, read first; the contents come from a
 * libarchive reader opened later on the same descriptor. The list picks the skill and its prefix,
 * then is sorted by position so that `deballer` can pair each item with the header the reader
 * gives at the same step. The destination folder is created before `deballer` runs, because its
 * check on links needs that folder to exist.
 */
#include "creation/import_skill.hpp"

#include "creation/cp437.hpp"
#include "creation/marques.hpp"
#include "creation/repertoire_zip.hpp"
#include "creation/skills.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/descripteur.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/possede.hpp"
#include "lib/utf8.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

using Archive = Possede<archive, archive_read_free>;

constexpr std::size_t kTailleBloc = 8192;
constexpr std::string_view kFichierSkill = "SKILL.md";
constexpr const char* kPasUnZip = "Ce fichier n'est pas un .zip valide.";
constexpr const char* kTropDEntrees = "Cette archive contient trop de fichiers pour être importée.";
constexpr const char* kTropVolumineuse = "Cette archive est trop volumineuse une fois décompressée.";

// libarchive may have no message set and then gives null, from which a std::string must not be
// built.
std::string texte_archive(archive* lecteur) {
  const char* texte = archive_error_string(lecteur);
  return texte ? texte : "archive illisible";
}

// A reader over the zip's central directory, from the start of the file.
Resultat<Archive> ouvrir_zip(int fd) {
  using R = Resultat<Archive>;
  // `lire_repertoire_zip` has already worked on this descriptor, and libarchive reads from the
  // current offset, so it is put back at the start. The reader does not close it: the caller's
  // `Descripteur` has to outlive the reader.
  if (::lseek(fd, 0, SEEK_SET) < 0) return R::echec(texte_erreur_systeme(errno));
  Archive lecteur(archive_read_new());
  if (!lecteur) return R::echec(kPasUnZip);
  archive_read_support_format_zip_seekable(lecteur.get());
  if (archive_read_open_fd(lecteur.get(), fd, kTailleBloc) != ARCHIVE_OK) return R::echec(kPasUnZip);
  return R::ok(std::move(lecteur));
}

// A stored name decoded as UTF-8 when it is valid UTF-8, else as code page 437; never rewritten.
std::string nom_decode(const std::string& brut) { return est_utf8_valide(brut) ? brut : depuis_cp437(brut); }

// Whether the reader can open the entry: neither encrypted nor compressed by a method it lacks.
std::optional<std::string> refus_ouverture(const EntreeStockee& entree) {
  // One of the two bits is enough to refuse: flags 0x0801 & 0x0041 give 0x0001, so the entry
  // counts as encrypted.
  constexpr std::uint16_t kChiffree = 0x0001 | 0x0040;
  constexpr std::array<std::uint16_t, 7> kMethodesLues = {0, 8, 12, 14, 93, 95, 98};
  const std::string nom = nom_decode(entree.nom);
  if (entree.drapeaux & kChiffree) return "Ce .zip contient un fichier chiffré : " + nom;
  if (std::find(kMethodesLues.begin(), kMethodesLues.end(), entree.methode) == kMethodesLues.end()) {
    return "Ce .zip contient un fichier compressé d'une façon inconnue (méthode " + std::to_string(entree.methode) +
           ") : " + nom;
  }
  return std::nullopt;
}

// The folders of a name split at "/" and "\", empty and "." pieces dropped, ".." going up; nothing
// for a name that holds a NUL, is absolute, carries a drive, or climbs above the top.
std::optional<std::vector<std::string>> chemin_sur(std::string_view nom) {
  if (nom.empty() || nom.front() == '/' || nom.front() == '\\' || nom.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<std::string> pieces;
  std::size_t debut = 0;
  // A trailing separator only yields a last empty piece, which is dropped. "a/./b//../c.txt" gives
  // a and c.txt; "a/../../b" is refused at the second "..", when no piece is left to remove.
  while (debut <= nom.size()) {
    auto fin = nom.find_first_of("/\\", debut);
    if (fin == std::string_view::npos) fin = nom.size();
    const std::string_view piece = nom.substr(debut, fin - debut);
    debut = fin + 1;
    if (piece.empty() || piece == ".") continue;
    if (piece.find(':') != std::string_view::npos) return std::nullopt;
    if (piece == "..") {
      if (pieces.empty()) return std::nullopt;
      pieces.pop_back();
      continue;
    }
    pieces.emplace_back(piece);
  }
  return pieces;
}

// Splits at "/" and drops empty pieces, so "kit/affiche/" gives kit and affiche. An empty prefix
// gives no piece, and every name accepted by `chemin_sur` then matches it.
std::vector<std::string> pieces_prefixe(std::string_view prefixe) {
  std::vector<std::string> pieces;
  std::size_t debut = 0;
  while (debut < prefixe.size()) {
    auto fin = prefixe.find('/', debut);
    if (fin == std::string_view::npos) fin = prefixe.size();
    if (fin > debut) pieces.emplace_back(prefixe.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return pieces;
}

// For "kit/affiche/SKILL.md", `prefixe` is "kit/affiche/" and `nom` is "affiche"; `nom` becomes
// the folder name at the destination.
struct Skill {
  std::string prefixe;
  std::string nom;
};

// From the central directory: the skill entry, and the caps checked on the entries' announced sizes.
Resultat<Skill> trouver_skill(const std::vector<EntreeStockee>& entrees, const fs::path& archive_chemin) {
  using R = Resultat<Skill>;
  std::optional<std::string> skill;
  std::uint64_t annonce = 0;
  for (const EntreeStockee& entree : entrees) {
    annonce += entree.taille;
    if (annonce > kTailleDecompresseeMaximum) return R::echec(kTropVolumineuse);
    const std::string nom = nom_decode(entree.nom);
    // The first match in the order of the list wins, and an entry the reader could not open is
    // passed over.
    if (!skill && !refus_ouverture(entree) && nom.ends_with(kFichierSkill)) skill = nom;
  }
  if (!skill) return R::echec("Pas de SKILL.md dans ce .zip.");
  std::string prefixe = *skill;
  while (prefixe.ends_with(kFichierSkill)) prefixe.resize(prefixe.size() - kFichierSkill.size());
  std::string nom = prefixe;
  while (!nom.empty() && nom.back() == '/') nom.pop_back();
  if (const auto barre = nom.rfind('/'); barre != std::string::npos) nom = nom.substr(barre + 1);
  // With SKILL.md at the top of the archive no folder name is left: "affiche.zip" then gives
  // "affiche".
  if (nom.empty()) nom = utf8_avec_remplacement(archive_chemin.stem().native());
  return R::ok(Skill{std::move(prefixe), std::move(nom)});
}

// Compares whole path components, not text: with base /a/b, /a/b/c is inside but /a/bc is not. The
// base itself counts as inside.
bool sous(const fs::path& reel, const fs::path& base) {
  auto [fin_base, fin_reel] = std::mismatch(base.begin(), base.end(), reel.begin(), reel.end());
  return fin_base == base.end();
}

// Before anything is created: every part of the target that already exists, links resolved, lies
// inside the destination. What does not exist yet is made as plain folders below it.
Resultat<void> verifier_dedans(const fs::path& destination, const std::vector<std::string>& relatif) {
  std::error_code erreur;
  const fs::path base = fs::canonical(destination, erreur);
  if (erreur) return Resultat<void>::echec(texte_erreur_systeme(erreur.value()));
  fs::path chemin = destination;
  for (const auto& piece : relatif) {
    chemin /= piece;
    // The link itself is looked at, not its target, so a dangling link counts as existing and is
    // refused when `canonical` fails on it. At the first missing piece the walk can stop, as
    // nothing exists below it.
    if (!fs::exists(fs::symlink_status(chemin, erreur))) break;
    const fs::path reel = fs::canonical(chemin, erreur);
    if (erreur || !sous(reel, base)) return Resultat<void>::echec(texte_erreur_systeme(ELOOP));
  }
  return Resultat<void>::ok();
}

// `total` runs over all entries of one import, while the entry's own count starts at zero here. A
// file already at the target is truncated and rewritten, so importing again replaces it.
Resultat<void> ecrire_entree(archive* lecteur, archive_entry* entree, const fs::path& cible, std::uint64_t& total) {
  using R = Resultat<void>;
  if (auto creation = creer_dossiers(cible.parent_path()); !creation) return creation;
  // O_NOFOLLOW refuses a link as the last component, even one that leads inside the destination
  // and so passed `verifier_dedans`.
  Descripteur fichier(::open(cible.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fichier) return R::echec(texte_erreur_systeme(errno));
  // A header that announced less than the data holds is a damaged archive (or a bomb): stop there.
  const std::uint64_t annonce = archive_entry_size_is_set(entree) && archive_entry_size(entree) >= 0
                                    ? static_cast<std::uint64_t>(archive_entry_size(entree))
                                    : kTailleDecompresseeMaximum;
  std::uint64_t ecrit_ici = 0;
  char bloc[kTailleBloc];
  for (;;) {
    const la_ssize_t lu = archive_read_data(lecteur, bloc, sizeof bloc);
    if (lu == ARCHIVE_RETRY) continue;
    if (lu < 0) return R::echec(texte_archive(lecteur));
    if (lu == 0) break;
    // Both counts are raised and checked before the block is written: an entry announced at 100
    // bytes that yields 8192 is refused with none of them on disk.
    total += static_cast<std::uint64_t>(lu);
    ecrit_ici += static_cast<std::uint64_t>(lu);
    if (ecrit_ici > annonce) return R::echec(kPasUnZip);
    if (total > kTailleDecompresseeMaximum) return R::echec(kTropVolumineuse);
    std::string_view reste(bloc, static_cast<std::size_t>(lu));
    while (!reste.empty()) {
      const ssize_t ecrit = ::write(fichier.fd(), reste.data(), reste.size());
      if (ecrit < 0 && errno == EINTR) continue;
      if (ecrit < 0) return R::echec(texte_erreur_systeme(errno));
      reste.remove_prefix(static_cast<std::size_t>(ecrit));
    }
  }
  return R::ok();
}

// Every entry under the prefix, written below the destination. The reader walks the entries in the
// order of their data in the file: `stockees` in that order gives each one's name as stored.
Resultat<void> deballer(archive* lecteur, const std::vector<EntreeStockee>& stockees, const Skill& skill,
                        const fs::path& destination) {
  using R = Resultat<void>;
  const auto prefixe = pieces_prefixe(skill.prefixe);
  std::uint64_t total = 0;
  archive_entry* entree = nullptr;
  // One header is read per listed entry, also for those skipped below; a `continue` placed before
  // that read would shift each later name onto the wrong data.
  for (const EntreeStockee& stockee : stockees) {
    const int etat = archive_read_next_header(lecteur, &entree);
    if (etat == ARCHIVE_EOF) return R::echec(kPasUnZip);
    // Tested before the reader's own status, so the message names the file. It covers entries
    // outside the prefix too: one encrypted file elsewhere in the archive fails the import.
    if (auto refus = refus_ouverture(stockee)) return R::echec(*refus);
    if (etat < ARCHIVE_WARN) return R::echec(texte_archive(lecteur));
    const std::string nom = nom_decode(stockee.nom);
    const auto pieces = chemin_sur(nom);
    // Pieces are compared after ".." has been resolved, so "kit/affiche/../x" does not pass for
    // part of "kit/affiche/". Names outside the prefix are skipped without error.
    if (!pieces || pieces->size() < prefixe.size() || !std::equal(prefixe.begin(), prefixe.end(), pieces->begin())) {
      continue;
    }
    const std::vector<std::string> relatif(pieces->begin() + static_cast<std::ptrdiff_t>(prefixe.size()),
                                           pieces->end());
    // The entry for the prefix folder itself, whose destination already exists.
    if (relatif.empty()) continue;
    if (auto dedans = verifier_dedans(destination, relatif); !dedans) return dedans;
    fs::path cible = destination;
    for (const auto& piece : relatif) cible /= piece;
    // `chemin_sur` dropped the trailing separator, so the decoded name has to be asked.
    const bool dossier = nom.ends_with('/') || nom.ends_with('\\') || archive_entry_filetype(entree) == AE_IFDIR;
    if (dossier) {
      if (auto creation = creer_dossiers(cible); !creation) return creation;
      continue;
    }
    if (auto ecrit = ecrire_entree(lecteur, entree, cible, total); !ecrit) return ecrit;
  }
  return R::ok();
}

}  // namespace

ReponseCommande skill_importer(const std::string& marque, const std::string& chemin) {
  if (!chemin_accepte(chemin)) return ReponseCommande::echec("Chemin non autorisé.");
  Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fichier) return ReponseCommande::echec(texte_erreur_systeme(errno));
  auto stockees = lire_repertoire_zip(fichier.fd(), kEntreesArchiveMaximum, kTropDEntrees, kPasUnZip);
  if (!stockees) return ReponseCommande::echec(stockees.erreur);
  auto skill = trouver_skill(*stockees, chemin);
  if (!skill) return ReponseCommande::echec(skill.erreur);
  if (auto valide = verifier_nom_skill(skill->nom); !valide) return ReponseCommande::echec(valide.erreur);
  auto dossier = dossier_skills(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  const fs::path destination = *dossier / skill->nom;
  if (auto creation = creer_dossiers(destination); !creation) return ReponseCommande::echec(creation.erreur);
  auto lecteur = ouvrir_zip(fichier.fd());
  if (!lecteur) return ReponseCommande::echec(lecteur.erreur);
  // The reader goes through the entries in the order of their local headers.
  std::stable_sort(stockees->begin(), stockees->end(),
                   [](const EntreeStockee& a, const EntreeStockee& b) { return a.position < b.position; });
  if (auto deballe = deballer(lecteur->get(), *stockees, *skill, destination); !deballe) {
    return ReponseCommande::echec(deballe.erreur);
  }
  return ReponseCommande::ok(skill->nom);
}

}  // namespace vestrio
