#pragma once

// Stand-ins for the pieces that other parts of the program provide (the command dispatcher, the
// permission sets, the embedded interface files, the self-update module), so the program starts
// before they are in place. Each is replaced by the real one as it lands.

#include "shell/application.hpp"

#include <memory>

namespace vestrio {

GestionnaireCommandes commandes_provisoires();
ServicesShell services_provisoires();
ModuleShell module_updater_provisoire(std::shared_ptr<Configuration> configuration);

}  // namespace vestrio
