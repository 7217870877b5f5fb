// Closing the window ends the program at once, even while a command is still waiting: the real
// program on the test display asks the engine's status of a fake tool that never answers, then its
// window is closed the way a window manager closes it when the user clicks the close button.
#include "outils/environnement.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace vestrio::test {
namespace {

namespace fs = std::filesystem;

// Checks the condition every 50 ms until it holds or the limit is reached; returns the condition.
bool attendre_que(const std::function<bool()>& condition, std::chrono::seconds limite) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string lire_texte(const fs::path& chemin) {
  std::ifstream fichier(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}

// Other tests' programs open and close windows on the same display: one listed below may be gone
// when its property is read. Xlib's default handler ends the process on that error; here the
// vanished window is simply not one of the program's.
int ignorer_erreur_x(Display*, XErrorEvent*) { return 0; }

// The windows of the display's root that carry the process's id, as the toolkit marks its own.
std::vector<Window> fenetres_du_processus(Display* affichage, pid_t pid) {
  const auto handler_avant = XSetErrorHandler(ignorer_erreur_x);
  const Atom atome_pid = XInternAtom(affichage, "_NET_WM_PID", False);
  Window racine = 0;
  Window parent = 0;
  Window* enfants = nullptr;
  unsigned nombre = 0;
  std::vector<Window> trouvees;
  if (!XQueryTree(affichage, DefaultRootWindow(affichage), &racine, &parent, &enfants, &nombre)) {
    XSetErrorHandler(handler_avant);
    return trouvees;
  }
  for (unsigned i = 0; i < nombre; ++i) {
    Atom genre = 0;
    int format = 0;
    unsigned long elements = 0;
    unsigned long reste = 0;
    unsigned char* donnees = nullptr;
    if (XGetWindowProperty(affichage, enfants[i], atome_pid, 0, 1, False, XA_CARDINAL, &genre, &format, &elements,
                           &reste, &donnees) == Success &&
        donnees) {
      if (elements == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(donnees)) == pid) {
        trouvees.push_back(enfants[i]);
      }
      XFree(donnees);
    }
  }
  if (enfants) XFree(enfants);
  XSync(affichage, False);
  XSetErrorHandler(handler_avant);
  return trouvees;
}

// What a window manager sends when the user clicks a window's close button.
void demander_fermeture(Display* affichage, Window fenetre) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = fenetre;
  message.xclient.message_type = XInternAtom(affichage, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(affichage, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(affichage, fenetre, False, NoEventMask, &message);
  XFlush(affichage);
}

// The program started with the test's environment, its output kept in a file; killed at the end if
// it is still there.
struct Programme {
  pid_t pid = -1;
  bool termine = false;
  int statut = 0;

  explicit Programme(const fs::path& journal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string chemin = std::string(VESTRIO_BINARY_DIR) + "/vestrio";
    char* arguments[] = {const_cast<char*>(chemin.c_str()), nullptr};
    if (posix_spawn(&pid, chemin.c_str(), &actions, nullptr, arguments, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  Programme(const Programme&) = delete;
  Programme& operator=(const Programme&) = delete;
  ~Programme() {
    if (pid > 0 && !termine) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  bool a_fini() {
    if (!termine && ::waitpid(pid, &statut, WNOHANG) == pid) termine = true;
    return termine;
  }
};

// The fake tool's process group (its own, as every child of the engine's), ended with the test.
struct GroupeOutil {
  fs::path fichier_pid;
  ~GroupeOutil() {
    const std::string texte = lire_texte(fichier_pid);
    if (!texte.empty()) ::kill(-std::stoi(texte), SIGKILL);
  }
};

TEST(Fermeture, FermerLaFenetreTermineLeProgrammePendantUneCommande) {
  ProfilTemporaire profil;
  const fs::path bin = profil.home() / "bin";
  const fs::path journal_outil = profil.home() / "journal";
  fs::create_directories(bin);
  fs::copy_file(fs::path(VESTRIO_SOURCE_DIR) / "tests/creation/faux_claude", bin / "claude");
  // The interface asks the engine's status right after its opening screen; the fake tool then
  // never ends, so the command waits on its child for as long as the program lives.
  profil.environnement.definir("PATH", bin.string() + ":/usr/bin:/bin");
  profil.environnement.definir("FAUX_CLAUDE_SCENARIO", "sans-fin");
  profil.environnement.definir("FAUX_CLAUDE_JOURNAL", journal_outil.string());
  const GroupeOutil groupe{journal_outil.string() + ".pid"};

  const std::unique_ptr<Display, int (*)(Display*)> affichage(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_TRUE(affichage) << "no display";
  const fs::path journal_programme = profil.home() / "vestrio.log";
  Programme programme(journal_programme);
  ASSERT_GT(programme.pid, 0);

  ASSERT_TRUE(attendre_que([&] { return fs::exists(journal_outil) || programme.a_fini(); }, std::chrono::seconds(120)))
      << "the engine's status was never asked\n"
      << lire_texte(journal_programme);
  ASSERT_FALSE(programme.a_fini()) << lire_texte(journal_programme);
  const auto fenetres = fenetres_du_processus(affichage.get(), programme.pid);
  ASSERT_FALSE(fenetres.empty());
  for (const Window fenetre : fenetres) demander_fermeture(affichage.get(), fenetre);

  ASSERT_TRUE(attendre_que([&] { return programme.a_fini(); }, std::chrono::seconds(60)))
      << "the program is still running with its window closed\n"
      << lire_texte(journal_programme);
  ASSERT_TRUE(WIFEXITED(programme.statut)) << programme.statut;
  EXPECT_EQ(WEXITSTATUS(programme.statut), 0);
  // The command was still waiting: the fake tool outlived the program.
  EXPECT_EQ(::kill(std::stoi(lire_texte(groupe.fichier_pid)), 0), 0);
}

}  // namespace
}  // namespace vestrio::test
