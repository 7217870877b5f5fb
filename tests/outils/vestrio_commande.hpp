/*
 * Lets tests start a program as a child process and look at what it printed and how it ended.
 * executer only chooses the built program; executer_programme does the rest.
 */
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vestrio::test {

struct Sortie {
  // Stays -1 when there is no exit code to give: the pipe or the launch failed, or a signal ended
  // the program.
  int statut = -1;
  std::string texte;
};

// Runs the program with these arguments and the test's environment, and collects its
// standard output.
inline Sortie executer_programme(const std::string& programme, const std::vector<std::string>& arguments) {
  std::vector<std::string> tout = {programme};
  tout.insert(tout.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of tout, which must therefore stay unchanged until the
  // launch.
  for (auto& argument : tout) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int tube[2];
  if (pipe(tube) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, tube[0]);
  pid_t pid = 0;
  const int lance = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, the reading below would never reach the end of the
  // output.
  close(tube[1]);
  Sortie sortie;
  if (lance != 0) {
    close(tube[0]);
    return sortie;
  }
  char tampon[4096];
  for (ssize_t n; (n = read(tube[0], tampon, sizeof tampon)) > 0;)
    sortie.texte.append(tampon, static_cast<std::size_t>(n));
  close(tube[0]);
  int statut = 0;
  // Waiting comes after reading: a child that filled the pipe would block and never exit.
  waitpid(pid, &statut, 0);
  sortie.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return sortie;
}

// Runs build/vestrio-commande.
inline Sortie executer(const std::vector<std::string>& arguments) {
  return executer_programme(std::string(VESTRIO_BINARY_DIR) + "/vestrio-commande", arguments);
}

}  // namespace vestrio::test
