#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vestrio {

// A value or the one text that says why there is none.
template <typename T>
struct Resultat {
  std::optional<T> valeur;
  std::string erreur;

  static Resultat ok(T v) { return {std::optional<T>(std::move(v)), {}}; }
  static Resultat echec(std::string texte) { return {std::nullopt, std::move(texte)}; }
  explicit operator bool() const { return valeur.has_value(); }
  T& operator*() { return *valeur; }
  const T& operator*() const { return *valeur; }
  T* operator->() { return &*valeur; }
  const T* operator->() const { return &*valeur; }
};

// An operation that gives nothing back: true on success, or the text that says why it failed.
template <>
struct Resultat<void> {
  bool reussi = true;
  std::string erreur;

  static Resultat ok() { return {true, {}}; }
  static Resultat echec(std::string texte) { return {false, std::move(texte)}; }
  explicit operator bool() const { return reussi; }
};

}  // namespace vestrio
