#pragma once

#include "lib/utf8.hpp"

#include <gmime/gmime.h>

#include <string>

namespace vestrio {

// GMime's one-time set-up, safe to call from any thread as often as wanted.
void initialiser_gmime();

// A string GMime hands over, freed once.
struct Gchaine {
  char* texte;
  explicit Gchaine(char* donne) : texte(donne) {}
  Gchaine(const Gchaine&) = delete;
  Gchaine& operator=(const Gchaine&) = delete;
  ~Gchaine() { g_free(texte); }
  std::string valeur() const { return texte ? utf8_avec_remplacement(texte) : std::string(); }
};

// A GObject GMime hands over, released once.
template <typename T>
struct Gobjet {
  T* objet;
  explicit Gobjet(T* donne) : objet(donne) {}
  Gobjet(const Gobjet&) = delete;
  Gobjet& operator=(const Gobjet&) = delete;
  ~Gobjet() {
    if (objet) g_object_unref(objet);
  }
};

}  // namespace vestrio
