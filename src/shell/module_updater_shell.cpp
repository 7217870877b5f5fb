// `updater`: the shell routes every plugin:updater|* call to the self-update module.
#include "shell/mise_a_jour/module_updater.hpp"
#include "shell/modules.hpp"

namespace vestrio {

ModuleShell module_updater(std::shared_ptr<const Configuration> configuration) {
  return ModuleShell{
      "updater",
      [configuration](AppelModule appel, GtkWindow*) { appeler_updater(std::move(appel), *configuration); },
      {}};
}

}  // namespace vestrio
