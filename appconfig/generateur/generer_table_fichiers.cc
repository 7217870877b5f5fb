// Build-time tool: compresses every file of a built interface folder with brotli and writes a C++
// source holding them as a constant table with a minimal perfect hash over their paths.
//
//   generer_table_fichiers <dossier> <sortie.cpp> <symbole> <adresse du service>
//
// The entry page "index.html" receives the content security policy as a meta element at the top of
// its head; the same policy is stored in the table for the response header.

#include "appconfig/table_fichiers.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vestrio;

namespace {

struct Fichier {
  std::string chemin;
  std::string contenu;
  std::string compresse;
  std::uint64_t hachage = 0;
};

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream tampon;
  tampon << flux.rdbuf();
  if (!flux && !flux.eof()) throw std::runtime_error("lecture impossible : " + chemin.string());
  return tampon.str();
}

std::string forme_websocket(const std::string& adresse) {
  if (adresse.starts_with("https://")) return "wss://" + adresse.substr(8);
  if (adresse.starts_with("http://")) return "ws://" + adresse.substr(7);
  return adresse;
}

// Scripts only from our own scheme (no inline script, no eval); the hosted service and any https or
// wss peer for connections; images and media also from data, blob and the local-file scheme.
std::string politique_contenu(const std::string& service) {
  const std::string images = "vestrio: data: blob: vestrio-fichier: " + service + " https:";
  return "default-src 'none'; script-src vestrio:; style-src vestrio: 'unsafe-inline'; img-src " + images +
         "; media-src " + images + "; font-src vestrio: data:; connect-src vestrio: data: blob: " + service + " " +
         forme_websocket(service) + " https: wss:; worker-src vestrio: blob:; frame-src vestrio: blob: data:; " +
         "object-src 'none'; base-uri 'none'";
}

std::string avec_politique(std::string page, const std::string& politique) {
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + politique + "\" />";
  auto tete = page.find("<head");
  if (tete != std::string::npos) tete = page.find('>', tete);
  if (tete == std::string::npos) return meta + page;
  return page.insert(tete + 1, meta);
}

BrotliEncoderMode mode_pour(const std::string& chemin) {
  if (chemin.ends_with(".woff2") || chemin.ends_with(".woff") || chemin.ends_with(".ttf")) return BROTLI_MODE_FONT;
  if (chemin.ends_with(".png") || chemin.ends_with(".jpg") || chemin.ends_with(".webp")) return BROTLI_MODE_GENERIC;
  return BROTLI_MODE_TEXT;
}

std::string compresser(const std::string& contenu, BrotliEncoderMode mode) {
  std::string sortie(BrotliEncoderMaxCompressedSize(contenu.size()) + 16, '\0');
  std::size_t taille = sortie.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, mode, contenu.size(),
                             reinterpret_cast<const std::uint8_t*>(contenu.data()), &taille,
                             reinterpret_cast<std::uint8_t*>(sortie.data()))) {
    throw std::runtime_error("compression impossible");
  }
  sortie.resize(taille);
  return sortie;
}

std::vector<Fichier> lire_dossier(const fs::path& dossier, const std::string& politique) {
  std::vector<Fichier> fichiers;
  if (!fs::is_directory(dossier)) {
    std::cerr << "generer_table_fichiers: " << dossier.string() << " n'existe pas ; table vide\n";
    return fichiers;
  }
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (!entree.is_regular_file()) continue;
    Fichier fichier;
    fichier.chemin = fs::relative(entree.path(), dossier).generic_string();
    fichier.contenu = lire(entree.path());
    if (fichier.chemin == "index.html") fichier.contenu = avec_politique(fichier.contenu, politique);
    fichier.compresse = compresser(fichier.contenu, mode_pour(fichier.chemin));
    fichiers.push_back(std::move(fichier));
  }
  std::sort(fichiers.begin(), fichiers.end(), [](const Fichier& a, const Fichier& b) { return a.chemin < b.chemin; });
  return fichiers;
}

struct Hachage {
  std::uint64_t graine = 0;
  std::size_t nombre_seaux = 1;
  std::vector<std::array<std::uint16_t, 2>> deplacements;
  std::vector<std::size_t> ordre;  // slot -> file index
};

// Buckets, largest first, each get the first displacement pair that sends all of their paths to
// free slots; a seed that leaves a bucket without one is replaced by the next.
std::optional<Hachage> essayer(const std::vector<Fichier>& fichiers, std::uint64_t graine) {
  const std::size_t n = fichiers.size();
  Hachage hachage;
  hachage.graine = graine;
  hachage.nombre_seaux = std::max<std::size_t>(1, (n + 3) / 4);
  hachage.deplacements.assign(hachage.nombre_seaux, {0, 0});
  hachage.ordre.assign(n, n);
  std::vector<std::vector<std::size_t>> seaux(hachage.nombre_seaux);
  std::vector<PlaceChemin> places(n);
  for (std::size_t i = 0; i < n; ++i) {
    places[i] = place_chemin(hachage_chemin(fichiers[i].chemin, graine), hachage.nombre_seaux, n);
    seaux[places[i].seau].push_back(i);
  }
  std::vector<std::size_t> ordre_seaux(hachage.nombre_seaux);
  for (std::size_t s = 0; s < ordre_seaux.size(); ++s) ordre_seaux[s] = s;
  std::stable_sort(ordre_seaux.begin(), ordre_seaux.end(),
                   [&](std::size_t a, std::size_t b) { return seaux[a].size() > seaux[b].size(); });
  const std::size_t limite = std::min<std::size_t>(n, 0xffff);
  for (const std::size_t s : ordre_seaux) {
    if (seaux[s].empty()) break;
    bool place = false;
    for (std::size_t d0 = 0; d0 < limite && !place; ++d0) {
      for (std::size_t d1 = 0; d1 < limite && !place; ++d1) {
        std::vector<std::size_t> cases;
        for (const std::size_t i : seaux[s]) {
          const auto c = case_chemin(places[i], static_cast<std::uint16_t>(d0), static_cast<std::uint16_t>(d1), n);
          if (hachage.ordre[c] != n || std::find(cases.begin(), cases.end(), c) != cases.end()) break;
          cases.push_back(c);
        }
        if (cases.size() != seaux[s].size()) continue;
        for (std::size_t k = 0; k < cases.size(); ++k) hachage.ordre[cases[k]] = seaux[s][k];
        hachage.deplacements[s] = {static_cast<std::uint16_t>(d0), static_cast<std::uint16_t>(d1)};
        place = true;
      }
    }
    if (!place) return std::nullopt;
  }
  return hachage;
}

Hachage construire_hachage(const std::vector<Fichier>& fichiers) {
  for (std::uint64_t graine = 1;; ++graine) {
    if (auto hachage = essayer(fichiers, graine)) return *hachage;
  }
}

void ecrire_octets(std::ostream& sortie, const std::string& octets) {
  static const char kChiffres[] = "0123456789abcdef";
  sortie << "\"";
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i > 0 && i % 64 == 0) sortie << "\"\n    \"";
    const auto octet = static_cast<unsigned char>(octets[i]);
    sortie << "\\x" << kChiffres[octet >> 4] << kChiffres[octet & 15];
  }
  sortie << "\"";
}

std::string litteral(const std::string& texte) {
  std::string sortie = "\"";
  for (const char c : texte) {
    const auto octet = static_cast<unsigned char>(c);
    if (octet < 0x20 || octet == 0x7f) {
      const char octal[] = {'\\', static_cast<char>('0' + (octet >> 6)), static_cast<char>('0' + ((octet >> 3) & 7)),
                            static_cast<char>('0' + (octet & 7)), '\0'};
      sortie += octal;
      continue;
    }
    if (c == '"' || c == '\\') sortie += '\\';
    sortie += c;
  }
  return sortie + "\"";
}

void ecrire_source(std::ostream& sortie, const std::vector<Fichier>& fichiers, const Hachage& hachage,
                   const std::string& symbole, const std::string& politique) {
  sortie << "// Generated at build time from the built interface files. Do not edit.\n"
         << "#include \"appconfig/table_fichiers.hpp\"\n\n"
         << "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
         << "namespace vestrio {\nnamespace {\n\n";
  for (std::size_t i = 0; i < fichiers.size(); ++i) {
    sortie << "// " << litteral(fichiers[i].chemin) << "\nconst char kContenu" << i << "[] =\n    ";
    ecrire_octets(sortie, fichiers[i].compresse);
    sortie << ";\n\n";
  }
  if (!fichiers.empty()) {
    sortie << "const EntreeFichier kEntrees[] = {\n";
    for (const std::size_t i : hachage.ordre) {
      sortie << "    {" << litteral(fichiers[i].chemin) << ", kContenu" << i << ", " << fichiers[i].compresse.size()
             << ", " << fichiers[i].contenu.size() << "},\n";
    }
    sortie << "};\n\nconst std::uint16_t kDeplacements[][2] = {\n";
    for (const auto& paire : hachage.deplacements) sortie << "    {" << paire[0] << ", " << paire[1] << "},\n";
    sortie << "};\n\n";
  }
  sortie << "}  // namespace\n\nextern const TableFichiers " << symbole << ";\nconst TableFichiers " << symbole
         << " = {" << (fichiers.empty() ? "nullptr" : "kEntrees") << ", " << fichiers.size() << ", "
         << (fichiers.empty() ? "nullptr" : "kDeplacements") << ", " << hachage.nombre_seaux << ", " << hachage.graine
         << "ULL, " << litteral(politique) << "};\n\n}  // namespace vestrio\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: generer_table_fichiers <dossier> <sortie.cpp> <symbole> <adresse du service>\n";
    return 2;
  }
  try {
    const fs::path sortie_finale = argv[2];
    const std::string politique = politique_contenu(argv[4]);
    const auto fichiers = lire_dossier(argv[1], politique);
    const auto hachage = construire_hachage(fichiers);
    fs::create_directories(sortie_finale.parent_path());
    const fs::path temporaire = sortie_finale.string() + ".tmp";
    {
      std::ofstream sortie(temporaire, std::ios::binary | std::ios::trunc);
      ecrire_source(sortie, fichiers, hachage, argv[3], politique);
      if (!sortie.flush()) throw std::runtime_error("écriture impossible : " + temporaire.string());
    }
    fs::rename(temporaire, sortie_finale);
  } catch (const std::exception& erreur) {
    std::cerr << "generer_table_fichiers: " << erreur.what() << "\n";
    return 1;
  }
  return 0;
}
