/*
 * Starts child processes with posix_spawn and collects what they write. demarrer_enfant sets up
 * pipes and demarrer_dans_terminal a terminal; both hand their file actions to lancer_programme,
 * which adds the signal settings, the folder and the argument vectors. Whoever receives a process
 * id must pass it to attendre_enfant once, or the ended child stays a zombie. executer_enfant does
 * the whole round: start, read both streams, wait.
 */
#include "creation/processus.hpp"

#include "lib/blancs.hpp"
#include "lib/erreur_systeme.hpp"
#include "lib/utf8.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace vestrio {
namespace {

constexpr std::size_t kTailleLecture = 8192;

struct Tube {
  Descripteur lecture;
  Descripteur ecriture;
};

Resultat<Tube> ouvrir_tube() {
  int fds[2];
  // Close-on-exec keeps these descriptors out of every program started meanwhile; the copies made
  // by dup2 do not inherit the flag, so the child keeps just its standard streams.
  if (::pipe2(fds, O_CLOEXEC) != 0) return Resultat<Tube>::echec(texte_erreur_systeme(errno));
  return Resultat<Tube>::ok(Tube{Descripteur(fds[0]), Descripteur(fds[1])});
}

// The spawn settings, each initialised and destroyed once.
struct Actions {
  posix_spawn_file_actions_t valeur;
  Actions() { posix_spawn_file_actions_init(&valeur); }
  ~Actions() { posix_spawn_file_actions_destroy(&valeur); }
  // A copy would make two destructors destroy the same settings.
  Actions(const Actions&) = delete;
  Actions& operator=(const Actions&) = delete;
  posix_spawn_file_actions_t* get() { return &valeur; }
};

struct Attributs {
  posix_spawnattr_t valeur;
  Attributs() { posix_spawnattr_init(&valeur); }
  ~Attributs() { posix_spawnattr_destroy(&valeur); }
  Attributs(const Attributs&) = delete;
  Attributs& operator=(const Attributs&) = delete;
  posix_spawnattr_t* get() { return &valeur; }
};

// The argument and environment vectors of a command, ready for exec.
struct VecteursExec {
  std::vector<std::string> textes;
  std::vector<std::string> variables;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// The strings are all stored before a pointer to them is taken: growing a vector afterwards would
// move them and leave argv or envp pointing at freed memory. The vectors must therefore stay
// untouched and alive until the spawn returns. The null pointer ends each list, as exec requires.
void preparer_exec(const CommandeEnfant& commande, VecteursExec& vecteurs) {
  vecteurs.textes.push_back(commande.programme.string());
  vecteurs.textes.insert(vecteurs.textes.end(), commande.arguments.begin(), commande.arguments.end());
  for (auto& texte : vecteurs.textes) vecteurs.argv.push_back(texte.data());
  vecteurs.argv.push_back(nullptr);
  for (const auto& [nom, valeur] : commande.environnement) vecteurs.variables.push_back(nom + "=" + valeur);
  for (auto& variable : vecteurs.variables) vecteurs.envp.push_back(variable.data());
  vecteurs.envp.push_back(nullptr);
}

// Starts the program with the actions given, no signal blocked and every signal at its default
// action, whatever this program set for itself. A text holding a NUL byte cannot be passed whole:
// nothing is started rather than a shortened command. The failure is the system's text.
Resultat<pid_t> lancer_programme(const CommandeEnfant& commande, Actions& actions, short drapeaux) {
  using R = Resultat<pid_t>;
  const auto coupe = [](const std::string& texte) { return texte.find('\0') != std::string::npos; };
  const bool nul = std::any_of(commande.arguments.begin(), commande.arguments.end(), coupe) ||
                   std::any_of(commande.environnement.begin(), commande.environnement.end(),
                               [&](const auto& variable) { return coupe(variable.first) || coupe(variable.second); });
  if (nul) return R::echec(texte_erreur_systeme(EINVAL));

  Attributs attributs;
  sigset_t aucun;
  sigemptyset(&aucun);
  sigset_t tous;
  sigfillset(&tous);
  posix_spawnattr_setsigmask(attributs.get(), &aucun);
  posix_spawnattr_setsigdefault(attributs.get(), &tous);
  // Group 0 means a new group numbered after the child. It takes effect only when drapeaux holds
  // POSIX_SPAWN_SETPGROUP, so the terminal start is not concerned.
  posix_spawnattr_setpgroup(attributs.get(), 0);
  posix_spawnattr_setflags(attributs.get(),
                           static_cast<short>(drapeaux | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));

  VecteursExec vecteurs;
  preparer_exec(commande, vecteurs);
  // Added last, so the caller's redirections are done before the folder changes, while a relative
  // program path is resolved from the new folder.
  if (commande.dossier) posix_spawn_file_actions_addchdir_np(actions.get(), commande.dossier->c_str());
  pid_t pid = -1;
  // posix_spawn returns the error number itself and does not promise to set errno. It takes the
  // program as a path and searches no PATH.
  const int resultat =
      ::posix_spawn(&pid, vecteurs.argv[0], actions.get(), attributs.get(), vecteurs.argv.data(), vecteurs.envp.data());
  if (resultat != 0) return R::echec(texte_erreur_systeme(resultat));
  return R::ok(pid);
}

}  // namespace

Resultat<EnfantLance> demarrer_enfant(const CommandeEnfant& commande) {
  using R = Resultat<EnfantLance>;
  auto sortie = ouvrir_tube();
  if (!sortie) return R::echec(sortie.erreur);
  auto erreurs = ouvrir_tube();
  if (!erreurs) return R::echec(erreurs.erreur);

  Actions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), sortie->ecriture.fd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), erreurs->ecriture.fd(), STDERR_FILENO);
  auto pid = lancer_programme(commande, actions, POSIX_SPAWN_SETPGROUP);
  if (!pid) return R::echec(pid.erreur);
  // Only the read ends are handed on. A pipe reaches its end once no write end is open anywhere,
  // so ours must not outlive this function.
  return R::ok(EnfantLance{*pid, std::move(sortie->lecture), std::move(erreurs->lecture)});
}

Resultat<pid_t> demarrer_dans_terminal(const CommandeEnfant& commande, const std::string& terminal) {
  // A session of its own (so no process group to set) whose controlling terminal is the one it
  // opens first.
  Actions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, terminal.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(actions.get(), STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), STDIN_FILENO, STDERR_FILENO);
  // The session is created before the file actions run, which is what lets the open above give the
  // child its controlling terminal.
  return lancer_programme(commande, actions, POSIX_SPAWN_SETSID);
}

std::optional<int> attendre_enfant(pid_t pid) {
  int statut = 0;
  pid_t attendu;
  // A signal handled by this program interrupts the wait without the child having ended, so the
  // wait is taken up again.
  do {
    attendu = ::waitpid(pid, &statut, 0);
  } while (attendu < 0 && errno == EINTR);
  if (attendu != pid || !WIFEXITED(statut)) return std::nullopt;
  // Only the low eight bits of the code survive: a child that calls exit(-1) gives 255.
  return WEXITSTATUS(statut);
}

// Both pipes are watched together. Reading one to its end first could block for ever: the child
// would fill the other pipe, stop there and never close the first. There is no time limit, and a
// grandchild that keeps a pipe open keeps the loop going.
Resultat<Execution> executer_enfant(const CommandeEnfant& commande) {
  auto enfant = demarrer_enfant(commande);
  if (!enfant) return Resultat<Execution>::echec(enfant.erreur);
  Execution execution;
  pollfd attentes[2] = {{enfant->sortie.fd(), POLLIN, 0}, {enfant->erreurs.fd(), POLLIN, 0}};
  std::string* cibles[2] = {&execution.sortie, &execution.erreurs};
  char tampon[kTailleLecture];
  // poll ignores an entry whose descriptor is negative, so -1 marks a finished stream; the loop
  // ends when both are.
  while (attentes[0].fd >= 0 || attentes[1].fd >= 0) {
    if (::poll(attentes, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a pipe closed by the child may report POLLHUP
      // alone, and the read then gives 0.
      if (attentes[i].fd < 0 || !attentes[i].revents) continue;
      const ssize_t lu = ::read(attentes[i].fd, tampon, sizeof tampon);
      if (lu > 0)
        cibles[i]->append(tampon, static_cast<std::size_t>(lu));
      else if (lu == 0 || errno != EINTR)
        attentes[i].fd = -1;
    }
  }
  // If poll failed, the child may still be writing. Closing the pipes before the wait makes its
  // writes fail instead of blocking on a full pipe.
  enfant->sortie.fermer();
  enfant->erreurs.fermer();
  execution.code = attendre_enfant(enfant->pid);
  return Resultat<Execution>::ok(std::move(execution));
}

std::string derniere_ligne(const std::string& flux) {
  // Trimming comes first so that a final line break does not give an empty last line: "un\ndeux\n"
  // becomes "un\ndeux", the break is found at 2 and "deux" remains.
  std::string texte = rogner_blancs(utf8_avec_remplacement(flux));
  const auto fin = texte.rfind('\n');
  std::string ligne = fin == std::string::npos ? texte : texte.substr(fin + 1);
  if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
  return ligne;
}

}  // namespace vestrio
