/*
 * Looks up files in a constant table, decompresses them with brotli and turns a URL path into a
 * response. A request goes from servir_fichier through lire_fichier to trouver for the slot, then
 * to decompresser, which rebuilds the bytes on each call since nothing is cached. Thin wrappers
 * bind the program's own table.
 */
#include "appconfig/fichiers_embarques.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>

namespace vestrio {
namespace {

constexpr std::size_t kPasDecompression = 4096;

const EntreeFichier* trouver(const TableFichiers& table, std::string_view chemin) {
  // An empty table has null arrays and no slot to compute.
  if (table.nombre == 0) return nullptr;
  const auto place = place_chemin(hachage_chemin(chemin, table.graine), table.nombre_seaux, table.nombre);
  const auto& paire = table.deplacements[place.seau];
  const auto& entree = table.entrees[case_chemin(place, paire[0], paire[1], table.nombre)];
  // The hash sends any path, stored or not, to some slot, so this comparison alone tells a hit
  // from a miss.
  return entree.chemin == chemin ? &entree : nullptr;
}

// Decompresses in steps of 4096 bytes into a buffer that grows as needed.
std::optional<Octets> decompresser(const EntreeFichier& entree) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decodeur(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decodeur) return std::nullopt;
  Octets sortie;
  sortie.reserve(entree.taille);
  auto entree_restante = entree.taille_compressee;
  auto* lecture = reinterpret_cast<const std::uint8_t*>(entree.compresse);
  for (;;) {
    const auto deja = sortie.size();
    // Growing may move the buffer, so the write pointer is taken afresh at each step. For 10000
    // bytes the third step writes 1808, leaves place at 2288 and trims the buffer to 8192 + 4096 -
    // 2288 = 10000.
    sortie.resize(deja + kPasDecompression);
    std::size_t place = kPasDecompression;
    auto* ecriture = sortie.data() + deja;
    const auto resultat =
        BrotliDecoderDecompressStream(decodeur.get(), &entree_restante, &lecture, &place, &ecriture, nullptr);
    sortie.resize(deja + kPasDecompression - place);
    if (resultat == BROTLI_DECODER_RESULT_SUCCESS) break;
    // The whole input is given at once, so a demand for more means a truncated stream. Passing the
    // recorded size ends the loop before the buffer grows further.
    if (resultat == BROTLI_DECODER_RESULT_ERROR || resultat == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT ||
        sortie.size() > entree.taille) {
      return std::nullopt;
    }
  }
  if (sortie.size() != entree.taille || entree_restante != 0) return std::nullopt;
  return sortie;
}

struct TypeContenu {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<TypeContenu, 15> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".wasm", "application/wasm"},
}};

}  // namespace

std::string_view type_contenu_pour(std::string_view chemin) {
  // The suffixes include the dot and case counts: "a.json" does not match ".js", and "A.PNG" gets
  // the fallback type.
  for (const auto& type : kTypes) {
    if (chemin.ends_with(type.extension)) return type.type;
  }
  return "application/octet-stream";
}

std::optional<Octets> lire_fichier(const TableFichiers& table, std::string_view chemin) {
  const auto* entree = trouver(table, chemin);
  if (entree == nullptr) return std::nullopt;
  return decompresser(*entree);
}

FichierServi servir_fichier(const TableFichiers& table, std::string_view chemin_requete) {
  std::string chemin(chemin_requete.starts_with('/') ? chemin_requete.substr(1) : chemin_requete);
  if (chemin.empty()) chemin = "index.html";
  const std::array<std::string, 4> candidats = {chemin, chemin + ".html", chemin + "/index.html", "index.html"};
  for (const auto& candidat : candidats) {
    if (auto contenu = lire_fichier(table, candidat)) {
      // The type follows the candidate found, not the request: "/aide" served from "aide.html" is
      // HTML.
      FichierServi servi{std::move(*contenu), std::string(type_contenu_pour(candidat)), {}};
      if (candidat.ends_with(".html")) servi.entetes.emplace_back("Content-Security-Policy", table.politique_contenu);
      return servi;
    }
  }
  // Reached only when the entry page itself is absent or does not decompress.
  return {{}, "text/html; charset=utf-8", {{"Content-Security-Policy", std::string(table.politique_contenu)}}};
}

std::optional<Octets> lire_fichier_embarque(std::string_view chemin) {
  return lire_fichier(kTableFichiersInterface, chemin);
}

FichierServi servir_fichier_interface(std::string_view chemin_requete) {
  return servir_fichier(kTableFichiersInterface, chemin_requete);
}

std::string_view politique_contenu_interface() { return kTableFichiersInterface.politique_contenu; }

}  // namespace vestrio
