#pragma once

// The creation engine's commands, as the command table binds them.
#include "creation/connexion.hpp"
#include "creation/import_skill.hpp"
#include "creation/lancements.hpp"
#include "creation/livraisons.hpp"
#include "creation/marques.hpp"
#include "creation/outils_images.hpp"
#include "creation/skills.hpp"
#include "creation/statut_moteur.hpp"
#include "creation/televersements.hpp"
