/*
 * Reads JSON values into typed C++ values and words the reason when one does not fit. Each
 * lire_json overload tests the JSON kind before extracting, since the library throws when asked
 * for a string or a boolean it does not hold. A mismatch goes through type_invalide or
 * valeur_invalide, and both show what was found through decrire_valeur_json. The integer overloads
 * share one template that tells a wrong kind from a number out of range. Kinds are not converted
 * into one another: the text "5" and the number 5.0 are both refused as integers.
 */
#include "lib/lecture_json.hpp"

#include <charconv>
#include <limits>

namespace vestrio {
namespace {

// A floating-point number written out in full with at least one decimal: the shortest digits that
// read back to the same number, never in exponent form ("1.5", "2.0", "18446744073709552000.0").
std::string ecrire_flottant(double nombre) {
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
  // the conversion cannot run out of room.
  char tampon[64];
  const auto fin = std::to_chars(tampon, tampon + sizeof tampon, nombre, std::chars_format::scientific).ptr;
  std::string scientifique(tampon, fin);
  // Infinities and NaN have no exponent part: they must leave here, because std::stoi below would
  // throw on them.
  if (scientifique == "inf" || scientifique == "-inf" || scientifique == "nan" || scientifique == "-nan") {
    return scientifique;
  }
  std::string signe;
  if (scientifique.front() == '-') {
    signe = "-";
    scientifique.erase(0, 1);
  }
  const auto e = scientifique.find('e');
  // The exponent keeps its sign, as in "+19" or "-02", and std::stoi accepts both.
  const int exposant = std::stoi(scientifique.substr(e + 1));
  std::string chiffres;
  for (char c : scientifique.substr(0, e)) {
    if (c != '.') chiffres += c;
  }
  const int entiers = exposant + 1;  // digits before the decimal point
  std::string partie_entiere, partie_decimale;
  // Below 1, zeros fill the gap after the point: 0.05 is "5e-02", so entiers is -1, one zero is
  // added and the result is "0.05".
  if (entiers <= 0) {
    partie_entiere = "0";
    partie_decimale = std::string(static_cast<std::size_t>(-entiers), '0') + chiffres;
  } else if (static_cast<std::size_t>(entiers) >= chiffres.size()) {
    // All the digits lie before the point: 1.8446744073709552e+19 has 17 digits and entiers is 20,
    // so three zeros are appended.
    partie_entiere = chiffres + std::string(static_cast<std::size_t>(entiers) - chiffres.size(), '0');
  } else {
    // The point falls among the digits: 12.5 is "1.25e+01", entiers is 2, which splits "125" into
    // "12" and "5".
    partie_entiere = chiffres.substr(0, static_cast<std::size_t>(entiers));
    partie_decimale = chiffres.substr(static_cast<std::size_t>(entiers));
  }
  while (!partie_decimale.empty() && partie_decimale.back() == '0') partie_decimale.pop_back();
  if (partie_decimale.empty()) partie_decimale = "0";
  return signe + partie_entiere + "." + partie_decimale;
}

// Works for unsigned targets only. A number that is whole but out of range gives an invalid value,
// and anything else, 1.5 included, gives an invalid type.
template <typename Entier>
Resultat<Entier> lire_entier(const Json& valeur, std::string_view attendu) {
  using R = Resultat<Entier>;
  constexpr auto kMaximum = std::numeric_limits<Entier>::max();
  // This test comes first because is_number_integer is also true for unsigned numbers. The
  // comparison is made in 64 bits, before the narrowing cast could drop high bits: 70000 is
  // refused for u16 instead of becoming 4464.
  if (valeur.is_number_unsigned()) {
    const auto nombre = valeur.get<std::uint64_t>();
    if (nombre > kMaximum) return R::echec(valeur_invalide(valeur, attendu));
    return R::ok(static_cast<Entier>(nombre));
  }
  if (valeur.is_number_integer()) {
    const auto nombre = valeur.get<std::int64_t>();
    // The sign is tested before the cast: -1 would turn into the largest 64-bit number and pass as
    // a valid u64.
    if (nombre < 0 || static_cast<std::uint64_t>(nombre) > kMaximum) return R::echec(valeur_invalide(valeur, attendu));
    return R::ok(static_cast<Entier>(nombre));
  }
  return R::echec(type_invalide(valeur, attendu));
}

}  // namespace

std::string decrire_type_json(const Json& valeur) {
  switch (valeur.type()) {
    case Json::value_t::number_unsigned:
    case Json::value_t::number_integer:
      return "integer";
    case Json::value_t::number_float:
      return "floating point";
    case Json::value_t::string:
      return "string";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "byte array";
    default:
      return "null";
  }
}

std::string decrire_valeur_json(const Json& valeur) {
  const auto type = decrire_type_json(valeur);
  switch (valeur.type()) {
    case Json::value_t::number_unsigned:
      return type + " `" + std::to_string(valeur.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
      return type + " `" + std::to_string(valeur.get<std::int64_t>()) + "`";
    case Json::value_t::number_float:
      return type + " `" + ecrire_flottant(valeur.get<double>()) + "`";
    case Json::value_t::string:
      // The text is inserted whole and unescaped, so backquotes or line breaks inside it appear as
      // they are.
      return type + " `" + valeur.get_ref<const std::string&>() + "`";
    case Json::value_t::boolean:
      return type + (valeur.get<bool>() ? " `true`" : " `false`");
    default:
      return type;
  }
}

std::string type_invalide(const Json& trouve, std::string_view attendu) {
  return "invalid type: " + decrire_valeur_json(trouve) + ", expected " + std::string(attendu);
}

std::string valeur_invalide(const Json& trouve, std::string_view attendu) {
  return "invalid value: " + decrire_valeur_json(trouve) + ", expected " + std::string(attendu);
}

Resultat<std::string> lire_json(const Json& valeur, std::type_identity<std::string>) {
  if (!valeur.is_string()) return Resultat<std::string>::echec(type_invalide(valeur, "a string"));
  return Resultat<std::string>::ok(valeur.get<std::string>());
}

Resultat<bool> lire_json(const Json& valeur, std::type_identity<bool>) {
  if (!valeur.is_boolean()) return Resultat<bool>::echec(type_invalide(valeur, "a boolean"));
  return Resultat<bool>::ok(valeur.get<bool>());
}

Resultat<std::uint16_t> lire_json(const Json& valeur, std::type_identity<std::uint16_t>) {
  return lire_entier<std::uint16_t>(valeur, "u16");
}

Resultat<std::uint32_t> lire_json(const Json& valeur, std::type_identity<std::uint32_t>) {
  return lire_entier<std::uint32_t>(valeur, "u32");
}

Resultat<std::uint64_t> lire_json(const Json& valeur, std::type_identity<std::uint64_t>) {
  return lire_entier<std::uint64_t>(valeur, "u64");
}

// Stops at the first element that is not a string and returns its message alone, without its
// position: ["a", 3] gives "invalid type: integer `3`, expected a string". An empty array gives an
// empty vector.
Resultat<std::vector<std::string>> lire_json(const Json& valeur, std::type_identity<std::vector<std::string>>) {
  using R = Resultat<std::vector<std::string>>;
  if (!valeur.is_array()) return R::echec(type_invalide(valeur, "a sequence"));
  std::vector<std::string> lus;
  lus.reserve(valeur.size());
  for (const auto& element : valeur) {
    auto lu = lire_json<std::string>(element);
    if (!lu) return R::echec(std::move(lu.erreur));
    lus.push_back(std::move(*lu));
  }
  return R::ok(std::move(lus));
}

}  // namespace vestrio
