/*
 * Starts the creation engine as a child process for one brand, turns its output into events for
 * the application, and stops it on request. `lancer` puts the process in the shared map before two
 * detached threads begin reading its pipes. The thread on standard output also closes the run: it
 * takes the entry out of the map, reaps the process, then sends `claude-fin`. `arreter` signals
 * under the map's lock, so a pid found there has not been reaped and cannot belong to another
 * process. Lines of `claude-err` come from the other thread and may still arrive after
 * `claude-fin`.
 */
#include "creation/lancements.hpp"

#include "creation/lignes.hpp"
#include "creation/outil_moteur.hpp"
#include "creation/processus.hpp"
#include "lib/aleatoire.hpp"
#include "lib/commande_dossier.hpp"
#include "lib/creer_dossiers.hpp"
#include "lib/dossiers.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

namespace vestrio {

// The folders named here must match the ones `lancer` creates; `livraisons` looks for finished
// work in the same `sorties`.
const char* const kTexteSysteme =
    "Tu travailles dans Vestrio (par Brenmoor), le logiciel de gestion de Talvien, pour créer des "
    "publications pour les réseaux sociaux. Le dossier courant est celui de la marque. Les chemins écrits "
    "dans les skills correspondent au dossier de la marque : /home/claude/posts → ./posts, "
    "/mnt/user-data/uploads → ./uploads (les images que la personne t'a envoyées), /mnt/user-data/outputs → "
    "./sorties (la livraison finale, un dossier par publication) et SKILL_DIR → ./.claude/skills/<nom du "
    "skill>. La personne voit en direct les images faites dans ./posts et ./sorties : livre donc toujours le "
    "résultat final dans ./sorties/<date · titre>/. La personne écrit en français et sans jargon : réponds "
    "court et clair. Quand tu as besoin d'une réponse de la personne, pose UNE seule question et arrête-toi "
    "(la réponse viendra dans un nouveau message). Ne touche à rien en dehors du dossier de la marque.";

namespace {

namespace fs = std::filesystem;

using Lancements = Verrouille<std::map<std::string, std::shared_ptr<ProcessusMoteur>>>;

std::vector<std::string> arguments_lancement(const std::string& message, const std::optional<std::string>& session) {
  std::vector<std::string> arguments = {"-p",
                                        message,
                                        "--output-format",
                                        "stream-json",
                                        "--verbose",
                                        "--append-system-prompt",
                                        kTexteSysteme,
                                        "--permission-mode",
                                        "acceptEdits",
                                        "--allowedTools",
                                        "Bash",
                                        "Read",
                                        "Write",
                                        "Edit",
                                        "Glob",
                                        "Grep",
                                        "WebSearch",
                                        "WebFetch",
                                        "Skill",
                                        "TodoWrite"};
  // Without a session id, or with an empty one, the engine starts a new conversation instead of
  // resuming.
  if (session && !session->empty()) {
    arguments.push_back("--resume");
    arguments.push_back(*session);
  }
  return arguments;
}

// Owns the pipe for the thread's life. Errors are read apart from the output because a full pipe
// nobody empties would block the engine.
void lecture_erreurs(Descripteur tube, std::string run, PoigneeApplication application) {
  lire_lignes(tube.fd(), [&](std::string_view ligne) { emettre_ligne(application, "claude-err", run, ligne); });
}

void lecture_sortie(Descripteur tube, std::string run, PoigneeApplication application,
                    std::shared_ptr<Lancements> lancements) {
  lire_lignes(tube.fd(), [&](std::string_view ligne) { emettre_ligne(application, "claude-evt", run, ligne); });
  tube.fermer();
  std::shared_ptr<ProcessusMoteur> processus;
  {
    // The entry leaves the map before the process is reaped; the other way round, `arreter` could
    // find a pid already given to another process. The lock ends before the wait, which would
    // otherwise hold up other starts and stops.
    std::lock_guard garde(lancements->verrou);
    const auto trouve = lancements->valeur.find(run);
    if (trouve != lancements->valeur.end()) {
      processus = std::move(trouve->second);
      lancements->valeur.erase(trouve);
    }
  }
  char code[16] = "";
  if (processus) {
    const auto sortie = attendre_enfant(processus->pid);
    // `arrete` wins over the real status, since an engine killed by a signal has no exit code of
    // its own.
    if (processus->arrete)
      std::snprintf(code, sizeof code, "1");
    else if (sortie)
      std::snprintf(code, sizeof code, "%d", *sortie);
  }
  emettre_ligne(application, "claude-fin", run, code);
}

// Whether the process has already ended (a zombie not reaped yet), without reaping it.
bool deja_fini(pid_t pid) {
  // With WNOHANG a process still running also gives 0, but leaves `si_pid` at zero; only a match
  // with `pid` means it has ended. WNOWAIT leaves the status for `attendre_enfant`.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

}  // namespace

void emettre_ligne(const PoigneeApplication& application, std::string_view evenement, std::string_view run,
                   std::string_view ligne) {
  if (!application.emettre) return;
  // The reader threads call this with no handler above them: an exception that escaped would end
  // the whole program.
  try {
    application.emettre(evenement, Json{{"run", std::string(run)}, {"ligne", std::string(ligne)}});
  } catch (...) {
    // A failure to send is not the run's concern.
  }
}

ReponseCommande lancer(Etat& etat, PoigneeApplication application, const std::string& marque,
                       const std::string& message, const std::optional<std::string>& session) {
  const auto claude = trouver_claude();
  if (!claude) return ReponseCommande::echec("Claude n'est pas installé.");
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  for (const char* sous_dossier : {"posts", "uploads", "sorties"}) {
    if (auto creation = creer_dossiers(*dossier / sous_dossier); !creation)
      return ReponseCommande::echec(creation.erreur);
  }
  auto commande = commande_outil(*claude);
  commande.dossier = *dossier;
  commande.definir("BRENMOOR_SORTIES", (*dossier / "sorties").string());
  commande.arguments = arguments_lancement(message, session);
  const auto identifiant = identifiant_v4();
  if (!identifiant) return ReponseCommande::echec("Impossible de lancer le moteur de création : " + identifiant.erreur);
  auto enfant = demarrer_enfant(commande);
  if (!enfant) return ReponseCommande::echec("Impossible de lancer le moteur de création : " + enfant.erreur);

  const std::string& run = *identifiant;
  auto processus = std::make_shared<ProcessusMoteur>();
  processus->pid = enfant->pid;
  {
    // Must come before the threads: if the engine ended at once, `lecture_sortie` would find no
    // entry and would neither reap the process nor report its code.
    std::lock_guard garde(etat.lancements->verrou);
    etat.lancements->valeur[run] = processus;
  }
  try {
    std::thread(lecture_erreurs, std::move(enfant->erreurs), run, application).detach();
    std::thread(lecture_sortie, std::move(enfant->sortie), run, application, etat.lancements).detach();
  } catch (const std::system_error& erreur) {
    // Without its output reader nobody would reap the run: it is ended here.
    {
      std::lock_guard garde(etat.lancements->verrou);
      etat.lancements->valeur.erase(run);
    }
    ::kill(-processus->pid, SIGKILL);
    // Waits after the kill so that no zombie is left; the entry is already out of the map, which
    // keeps `arreter` off this pid.
    attendre_enfant(processus->pid);
    return ReponseCommande::echec(std::string("Impossible de lancer le moteur de création : ") + erreur.what());
  }
  return ReponseCommande::ok(run);
}

// The lock is held through the kill, which keeps `lecture_sortie` from removing the entry and
// reaping the process in between. An unknown or finished run counts as success.
ReponseCommande arreter(Etat& etat, const std::string& run) {
  std::lock_guard garde(etat.lancements->verrou);
  const auto trouve = etat.lancements->valeur.find(run);
  if (trouve == etat.lancements->valeur.end()) return ReponseCommande::ok(nullptr);
  // A leader that ended by itself keeps its own exit code, yet the group is signalled all the same
  // to stop children it left behind.
  ProcessusMoteur& processus = *trouve->second;
  // The leader is reaped only after its entry left the map, so its group id still names its group.
  if (!deja_fini(processus.pid)) processus.arrete = true;
  ::kill(-processus.pid, SIGKILL);
  return ReponseCommande::ok(nullptr);
}

}  // namespace vestrio
