/*
 * Keeps archives open between commands, each under a random id. sauvegarde_ouvrir settles the
 * final path and starts a temporary file beside it; the two adding commands pass through
 * ecrire_entree; sauvegarde_fermer completes the archive and renames it into place, while
 * sauvegarde_annuler deletes it. The sessions live in one process-wide map that is reached under a
 * Garde. The slow work of closing happens after the session has left the map, with a Reservation
 * holding its path meanwhile.
 */
#include "sauvegarde/sessions_sauvegarde.hpp"

#include "lib/aleatoire.hpp"
#include "lib/blancs.hpp"
#include "lib/chemins_accordes.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"
#include "lib/erreur_systeme.hpp"
#include "sauvegarde/ecrivain_zip.hpp"
#include "sauvegarde/noms_entrees.hpp"
#include "sauvegarde/sauvegardes_locales.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <span>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVerrou = "verrou";
constexpr const char* kIntrouvable = "Sauvegarde introuvable";
constexpr const char* kCheminRefuse = "Chemin non autorisé.";
constexpr const char* kDejaEnCours = "Une sauvegarde est déjà en cours vers ce fichier.";
// Added to the whole path: "a.zip" is written as "a.zip.partiel". The temporary file thus sits in
// the same folder, where a rename can replace the target in one step, and lister_sauvegardes
// passes over it because its name does not end in ".zip".
constexpr const char* kSuffixeTemporaire = ".partiel";

struct SessionSauvegarde {
  EcrivainZip writer;
  fs::path chemin;
  fs::path temporaire;
  std::set<std::string> noms;
};

struct Sessions {
  std::mutex verrou;
  std::map<std::string, SessionSauvegarde> ouvertes;
  // The temporary files of sessions being closed: their final path stays taken until the close has
  // renamed the archive or failed.
  std::set<fs::path> en_fermeture;
  bool empoisonne = false;
};

Sessions& sessions() {
  static Sessions instance;
  return instance;
}

// Holds the map's lock. A holder that leaves through an exception poisons the map for the rest of
// the process: what it was doing may have left a session half changed.
class Garde {
 public:
  // The count of exceptions in flight is noted at the start and compared at the end, so a guard
  // created while another exception is already unwinding does not poison the map by mistake.
  Garde() : verrou_(sessions().verrou), exceptions_(std::uncaught_exceptions()) {}
  Garde(const Garde&) = delete;
  Garde& operator=(const Garde&) = delete;
  ~Garde() {
    // The destructor's body runs before `verrou_` is released, so the flag is set with the lock
    // still held.
    if (std::uncaught_exceptions() > exceptions_) sessions().empoisonne = true;
  }
  bool empoisonne() const { return sessions().empoisonne; }

 private:
  std::unique_lock<std::mutex> verrou_;
  int exceptions_;
};

// An absolute path whose last component has the extension "zip" in any case (a component that
// starts with its only "." has no extension).
bool chemin_zip_absolu(std::string_view chemin) {
  if (!chemin.starts_with('/')) return false;
  const std::string_view dernier = chemin.substr(chemin.rfind('/') + 1);
  const std::size_t point = dernier.rfind('.');
  // An empty last component has no dot and is refused too, as in "/tmp/". ".zip" alone is refused
  // because its only dot comes first.
  if (point == std::string_view::npos || point == 0 || dernier == "..") return false;
  return finit_par_zip(dernier);
}

// The archive's name reduced to ASCII letters, digits, spaces, "-", "." and "_".
std::string nom_reduit(std::string_view nom) {
  std::string reduit;
  for (const char c : nom) {
    const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '.' || c == '_';
    if (garde) reduit += c;
  }
  return reduit;
}

// Resolves links and ".." so that two spellings of one file compare equal. The weak form accepts a
// file that does not exist yet; if the lookup fails, the path is only tidied as text.
fs::path forme_comparable(const fs::path& chemin) {
  std::error_code erreur;
  auto forme = fs::weakly_canonical(chemin, erreur);
  return erreur ? chemin.lexically_normal() : forme;
}

Resultat<fs::path> chemin_final(const std::string& slug, const std::string& nom,
                                const std::optional<std::string>& chemin) {
  // A blank path counts as none and falls back to the firm's folder. A given path must be
  // absolute, end in ".zip" and pass chemin_accepte; its folder is not created here.
  if (chemin && !rogner_blancs(*chemin).empty()) {
    if (!chemin_zip_absolu(*chemin)) return Resultat<fs::path>::echec("Choisis un fichier .zip");
    if (!chemin_accepte(*chemin)) return Resultat<fs::path>::echec(kCheminRefuse);
    return Resultat<fs::path>::ok(fs::path(*chemin));
  }
  auto dossier = dossier_sauvegardes(slug);
  if (!dossier) return dossier;
  if (auto creation = creer_dossiers(*dossier); !creation) return Resultat<fs::path>::echec(creation.erreur);
  const std::string reduit = nom_reduit(nom);
  // Removing the slashes can leave leading dots: "../x.zip" is reduced to "..x.zip", which this
  // refuses.
  if (reduit.empty() || reduit.starts_with('.') || !finit_par_zip(reduit)) {
    return Resultat<fs::path>::echec("Nom de sauvegarde invalide");
  }
  return Resultat<fs::path>::ok(*dossier / reduit);
}

ReponseCommande ecrire_entree(const std::string& id, std::string_view nom, std::span<const std::uint8_t> octets,
                              Methode methode) {
  // Held through compression and writing, so entries of all sessions are written one at a time and
  // no session can be closed or cancelled in the middle of one.
  Garde garde;
  if (garde.empoisonne()) return ReponseCommande::echec(kVerrou);
  const auto trouve = sessions().ouvertes.find(id);
  if (trouve == sessions().ouvertes.end()) return ReponseCommande::echec(kIntrouvable);
  SessionSauvegarde& session = trouve->second;
  auto nom_ecrit = nom_entree(session.noms, nom);
  if (!nom_ecrit) return ReponseCommande::echec(nom_ecrit.erreur);
  // A failed entry does not end the session: the caller may add others, close or cancel.
  if (auto ecriture = session.writer.ajouter(*nom_ecrit, octets, methode, std::time(nullptr)); !ecriture) {
    return ReponseCommande::echec(ecriture.erreur);
  }
  // The name is sent back because cleaning or a duplicate may have changed it.
  return ReponseCommande::ok(*nom_ecrit);
}

// Keeps a closing session's temporary file taken, from the moment the session leaves the map to
// the end of its close, whatever the outcome. Made and dropped with the map's lock held for the
// moment it takes.
class Reservation {
 public:
  // Takes no lock itself: it must be built while a Garde is held. The destructor does take the
  // lock, so it must run after that Garde is gone, or the thread would block on its own mutex.
  explicit Reservation(fs::path forme) : forme_(std::move(forme)) { sessions().en_fermeture.insert(forme_); }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  ~Reservation() {
    std::lock_guard verrou(sessions().verrou);
    sessions().en_fermeture.erase(forme_);
  }

 private:
  fs::path forme_;
};

// The rename reaches the disk with the folder's own sync; a folder that cannot be synced changes
// nothing of the answer.
void synchroniser_dossier(const fs::path& chemin) {
  const int fd =
      ::open(chemin.parent_path().empty() ? "." : chemin.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Descripteur dossier(fd);
  ::fsync(dossier.fd());
}

}  // namespace

ReponseCommande sauvegarde_ouvrir(const std::string& slug, const std::string& nom,
                                  const std::optional<std::string>& chemin) {
  // The system calls stop at a NUL, so the path opened would differ from the one that was checked.
  if (nom.find('\0') != std::string::npos || (chemin && chemin->find('\0') != std::string::npos)) {
    return ReponseCommande::echec(kCheminRefuse);
  }
  auto final = chemin_final(slug, nom, chemin);
  if (!final) return ReponseCommande::echec(final.erreur);
  fs::path temporaire = *final;
  temporaire += kSuffixeTemporaire;
  const auto id = identifiant_v4();
  if (!id) return ReponseCommande::echec(id.erreur);
  // The lock covers the check and the creation: two sessions never share a temporary file.
  Garde garde;
  if (garde.empoisonne()) return ReponseCommande::echec(kVerrou);
  // Both sets have to be searched: open sessions hold their path through the map, and closing ones
  // only through `en_fermeture`.
  const fs::path forme = forme_comparable(temporaire);
  if (sessions().en_fermeture.contains(forme)) return ReponseCommande::echec(kDejaEnCours);
  for (const auto& [autre, session] : sessions().ouvertes) {
    if (forme_comparable(session.temporaire) == forme) return ReponseCommande::echec(kDejaEnCours);
  }
  // Empties any file left at the temporary path, so it must come after the checks above. An
  // earlier archive at the final path stays untouched until the close.
  auto writer = EcrivainZip::creer(temporaire);
  if (!writer) return ReponseCommande::echec("Impossible d'écrire la sauvegarde : " + writer.erreur);
  sessions().ouvertes.emplace(*id, SessionSauvegarde{std::move(*writer), *final, temporaire, {}});
  return ReponseCommande::ok(*id);
}

ReponseCommande sauvegarde_texte(const std::string& id, const std::string& nom, const std::string& contenu) {
  const std::span<const std::uint8_t> octets(reinterpret_cast<const std::uint8_t*>(contenu.data()), contenu.size());
  return ecrire_entree(id, nom, octets, Methode::deflate);
}

ReponseCommande sauvegarde_ajouter(const Octets& corps, const std::string& id, const std::string& nom,
                                   const std::optional<std::string>& compresser) {
  // Without the parameter the entry is compressed; any value other than "1", such as "0", stores
  // it as it is.
  const Methode methode = !compresser || *compresser == "1" ? Methode::deflate : Methode::stockee;
  // Only this command decodes the name; sauvegarde_texte uses its own as received.
  return ecrire_entree(id, decoder_pourcents(nom), corps, methode);
}

ReponseCommande sauvegarde_fermer(const std::string& id) {
  // Both are declared outside the block so that they outlive the Garde: the archive is completed
  // without the lock, and the reservation can take the lock again when it is destroyed.
  std::optional<SessionSauvegarde> session;
  std::optional<Reservation> reservation;
  {
    Garde garde;
    if (garde.empoisonne()) return ReponseCommande::echec(kVerrou);
    const auto trouve = sessions().ouvertes.find(id);
    if (trouve == sessions().ouvertes.end()) return ReponseCommande::echec(kIntrouvable);
    // Leaving the map first means that a second close, or an entry arriving now, finds no session.
    // It also makes a close final: after a failure the same id cannot be tried again.
    session.emplace(std::move(trouve->second));
    sessions().ouvertes.erase(trouve);
    reservation.emplace(forme_comparable(session->temporaire));
  }
  // Runs without the map's lock, so syncing a large archive does not hold up the other sessions.
  if (auto fin = session->writer.terminer(); !fin) return ReponseCommande::echec(fin.erreur);
  // Comes after terminer has synced and closed the file, so the final name only ever receives a
  // complete archive. An existing file of that name is replaced.
  if (::rename(session->temporaire.c_str(), session->chemin.c_str()) != 0) {
    return ReponseCommande::echec(texte_erreur_systeme(errno));
  }
  synchroniser_dossier(session->chemin);
  struct stat etat {};
  // The archive is already in place, so a failed stat reports a size of 0 and the close still
  // succeeds.
  const std::uint64_t taille =
      ::stat(session->chemin.c_str(), &etat) == 0 ? static_cast<std::uint64_t>(etat.st_size) : 0;
  return ReponseCommande::ok(Json{{"chemin", chemin_texte(session->chemin)},
                                  {"nom", chemin_texte(session->chemin.filename())},
                                  {"taille", taille}});
}

ReponseCommande sauvegarde_annuler(const std::string& id) {
  Garde garde;
  if (garde.empoisonne()) return ReponseCommande::echec(kVerrou);
  const auto trouve = sessions().ouvertes.find(id);
  // An unknown or already closed id is answered as a success, so cancelling twice does no harm.
  if (trouve != sessions().ouvertes.end()) {
    // Copied because erasing the session destroys the path it holds, which is needed to delete the
    // file afterwards.
    const fs::path temporaire = trouve->second.temporaire;
    sessions().ouvertes.erase(trouve);
    ::unlink(temporaire.c_str());
  }
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
