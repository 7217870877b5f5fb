#include "shell/rendu_logiciel.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string_view>

namespace vestrio {

bool gl_logiciel() {
  EGLDisplay affichage = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (affichage == EGL_NO_DISPLAY || !eglInitialize(affichage, nullptr, nullptr)) return false;
  // Mesa names its driver; "swrast" (and "kms_swrast" on a bare device) are the software ones.
  auto nom_pilote = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(eglGetProcAddress("eglGetDisplayDriverName"));
  const char* pilote = nom_pilote ? nom_pilote(affichage) : nullptr;
  const bool logiciel = pilote && (std::string_view(pilote) == "swrast" || std::string_view(pilote) == "kms_swrast");
  // The default display is the process's own, shared with the toolkit: it stays initialised.
  return logiciel;
}

}  // namespace vestrio
