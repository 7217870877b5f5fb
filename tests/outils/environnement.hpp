#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vestrio::test {

// Sets environment variables for the life of the object and puts the old values back after.
class EnvironnementTemporaire {
 public:
  EnvironnementTemporaire() = default;
  EnvironnementTemporaire(const EnvironnementTemporaire&) = delete;
  EnvironnementTemporaire& operator=(const EnvironnementTemporaire&) = delete;
  ~EnvironnementTemporaire() {
    for (const auto& [nom, valeur] : anciennes_) {
      if (valeur)
        setenv(nom.c_str(), valeur->c_str(), 1);
      else
        unsetenv(nom.c_str());
    }
  }

  void definir(const std::string& nom, const std::optional<std::string>& valeur) {
    if (!anciennes_.contains(nom)) {
      const char* ancienne = std::getenv(nom.c_str());
      anciennes_[nom] = ancienne ? std::optional<std::string>(ancienne) : std::nullopt;
    }
    if (valeur)
      setenv(nom.c_str(), valeur->c_str(), 1);
    else
      unsetenv(nom.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> anciennes_;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "vestrio-test-XXXXXX").string();
    chemin_ = mkdtemp(modele.data());
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
  ~DossierTemporaire() {
    std::error_code ignore;
    std::filesystem::remove_all(chemin_, ignore);
  }
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

// A home of its own for one test: HOME, XDG_CONFIG_HOME and the Documents folder all inside a
// temporary folder.
struct ProfilTemporaire {
  DossierTemporaire dossier;
  EnvironnementTemporaire environnement;

  ProfilTemporaire() {
    environnement.definir("HOME", dossier.chemin().string());
    environnement.definir("XDG_CONFIG_HOME", std::nullopt);
  }
  std::filesystem::path home() const { return dossier.chemin(); }
};

}  // namespace vestrio::test
