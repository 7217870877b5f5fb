/*
 * Lists what the engine has produced for a brand: deliveries as cards, newest first, and pictures
 * changed since a given time. Both commands rest on one recursive walk, `parcourir`, which appends
 * paths to a list that the caller owns. A folder that cannot be listed adds nothing more and is
 * not reported; the commands fail only when `dossier_marque` does.
 */
#include "creation/livraisons.hpp"

#include "lib/commande_dossier.hpp"
#include "lib/dossiers.hpp"
#include "lib/utf8.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace vestrio {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kExtensionsImages = {"png", "jpg", "jpeg", "webp"};
constexpr std::array<std::string_view, 3> kExtensionsVideos = {"mp4", "mov", "m4v"};
constexpr std::array<const char*, 3> kFichiersLegende = {"Description.txt", "Légende.txt", "legendes.txt"};
constexpr std::size_t kImagesRecentesMaximum = 80;

// "photo.PNG" gives png and matches; ".png" has its only dot at the front and is refused. Letters
// are lowered by hand, A to Z alone, so the locale plays no part.
template <std::size_t N>
bool extension_voulue(const std::string& nom, const std::array<std::string_view, N>& voulues) {
  const auto point = nom.rfind('.');
  if (point == std::string::npos || point == 0) return false;
  std::string extension = nom.substr(point + 1);
  if (!est_utf8_valide(extension)) return false;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return std::find(voulues.begin(), voulues.end(), extension) != voulues.end();
}

template <std::size_t N>
void parcourir(const fs::path& dossier, int profondeur, const std::array<std::string_view, N>& voulues,
               std::vector<std::string>& trouves) {
  // The system gives entries in no set order, so they are gathered and sorted before any is
  // handled. `profondeur` counts the levels still allowed below this folder: at 0 no sub-folder is
  // entered.
  std::vector<fs::path> entrees;
  std::error_code erreur;
  for (fs::directory_iterator it(dossier, erreur); !erreur && it != fs::directory_iterator(); it.increment(erreur)) {
    entrees.push_back(it->path());
  }
  std::sort(entrees.begin(), entrees.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
  for (const auto& entree : entrees) {
    const std::string nom = entree.filename().native();
    std::error_code etat;
    if (fs::is_directory(entree, etat) && profondeur > 0 && !nom.starts_with('.')) {
      parcourir(entree, profondeur - 1, voulues, trouves);
    } else if (extension_voulue(nom, voulues)) {
      trouves.push_back(chemin_texte(entree));
    }
  }
}

std::optional<std::uint64_t> secondes_modification(const fs::path& chemin, bool suivre) {
  struct stat etat {};
  if ((suivre ? ::stat(chemin.c_str(), &etat) : ::lstat(chemin.c_str(), &etat)) != 0) return std::nullopt;
  // A date before 1970 is negative and would turn into a huge value once unsigned, passing for the
  // newest.
  if (etat.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(etat.st_mtim.tv_sec);
}

std::vector<std::string> images_depuis(const fs::path& dossier, std::uint64_t depuis) {
  std::vector<std::string> toutes;
  chercher_images(dossier, 4, toutes);
  std::vector<std::string> gardees;
  for (auto& chemin : toutes) {
    const auto secondes = secondes_modification(chemin, true);
    if (secondes && *secondes >= depuis) gardees.push_back(std::move(chemin));
  }
  // The walk sorts by name at each level, which differs from sorting whole paths: it puts
  // "a/z.png" before "a-b.png", whereas here "a-b.png" comes first because "-" is below "/".
  std::sort(gardees.begin(), gardees.end());
  return gardees;
}

Json legende(const fs::path& dossier) {
  // The first name in the list that opens and holds valid UTF-8 wins; a file in another encoding
  // is passed over for the next name, and null means none fitted.
  for (const char* nom : kFichiersLegende) {
    std::ifstream fichier(dossier / nom, std::ios::binary);
    if (!fichier) continue;
    std::string texte((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
    if (!fichier.bad() && est_utf8_valide(texte)) return texte;
  }
  return nullptr;
}

}  // namespace

void chercher_images(const fs::path& dossier, int profondeur, std::vector<std::string>& trouves) {
  parcourir(dossier, profondeur, kExtensionsImages, trouves);
}

void chercher_videos(const fs::path& dossier, int profondeur, std::vector<std::string>& trouves) {
  parcourir(dossier, profondeur, kExtensionsVideos, trouves);
}

ReponseCommande livraisons(const std::string& marque) {
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  struct Trouvee {
    std::uint64_t date;
    Json fiche;
  };
  std::vector<Trouvee> trouvees;
  std::error_code erreur;
  for (fs::directory_iterator it(*dossier / "sorties", erreur); !erreur && it != fs::directory_iterator();
       it.increment(erreur)) {
    std::error_code etat;
    if (!fs::is_directory(it->path(), etat)) continue;
    const fs::path& chemin = it->path();
    std::vector<std::string> images;
    std::vector<std::string> videos;
    chercher_images(chemin, 2, images);
    chercher_videos(chemin, 2, videos);
    // `false` takes the date of a link itself, not of the folder it leads to. An unreadable date
    // becomes 0 and puts the delivery last.
    const std::uint64_t date = secondes_modification(chemin, false).value_or(0);
    Json fiche = {{"nom", utf8_avec_remplacement(chemin.filename().native())},
                  {"chemin", chemin_texte(chemin)},
                  {"date", date},
                  {"images", images},
                  {"videos", videos},
                  {"legende", legende(chemin)}};
    trouvees.push_back({date, std::move(fiche)});
  }
  std::stable_sort(trouvees.begin(), trouvees.end(),
                   [](const Trouvee& a, const Trouvee& b) { return a.date > b.date; });
  Json reponse = Json::array();
  for (auto& trouvee : trouvees) reponse.push_back(std::move(trouvee.fiche));
  return ReponseCommande::ok(std::move(reponse));
}

ReponseCommande images_recentes(const std::string& marque, std::uint64_t depuis) {
  auto dossier = dossier_marque(marque);
  if (!dossier) return ReponseCommande::echec(dossier.erreur);
  auto chemins = images_depuis(*dossier / "sorties", depuis);
  // `posts` is searched only when `sorties` has nothing recent, and there only previews and
  // renders count.
  if (chemins.empty()) {
    std::vector<std::string> apercus;
    std::vector<std::string> rendus;
    const fs::path posts = *dossier / "posts";
    // The search for "/rendu" starts after the path of `posts`, so that a parent folder with such
    // a name does not count: with posts at /m/rendus/posts it starts at 15.
    const std::size_t debut = chemin_texte(posts).size();
    for (auto& chemin : images_depuis(posts, depuis)) {
      // Copied before `chemin` is moved from. A name beginning with apercu inside a rendu folder
      // counts as a render, as that test comes first.
      const std::string nom = fs::path(chemin).filename().native();
      if (chemin.find("/rendu", debut) != std::string::npos)
        rendus.push_back(std::move(chemin));
      else if (nom.starts_with("apercu") || nom.starts_with("planche"))
        apercus.push_back(std::move(chemin));
    }
    chemins = std::move(apercus);
    chemins.insert(chemins.end(), rendus.begin(), rendus.end());
  }
  // When the list comes from `posts`, previews stand before renders, so the cap cuts renders
  // first.
  if (chemins.size() > kImagesRecentesMaximum) chemins.resize(kImagesRecentesMaximum);
  return ReponseCommande::ok(Json(chemins));
}

}  // namespace vestrio
