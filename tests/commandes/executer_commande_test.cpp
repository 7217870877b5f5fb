/*
 * Drives `executer_commande` directly with small commands built here, to pin down where a body
 * runs and how its answer comes back. A request carries a `Repondeur` that stores the answer and
 * the answering thread in a `Reponses`, and the test waits on that store when the answer may come
 * from another thread. The cases cover bodies that throw, blocking bodies that wait for each
 * other, and a synchronous body run in place.
 */
#include "lib/aiguiller_commande.hpp"
#include "lib/arguments.hpp"
#include "lib/commande.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vestrio {
namespace {

using lecteurs::Texte;
using lecteurs::U32;

struct Reponses {
  std::mutex verrou;
  std::condition_variable fin;
  std::vector<ReponseCommande> recues;
  std::vector<std::thread::id> fils;

  Repondeur repondeur() {
    // The callback keeps a bare pointer to this object, so the object must outlive the answers
    // still to come.
    return Repondeur([this](ReponseCommande reponse) {
      std::lock_guard garde(verrou);
      recues.push_back(std::move(reponse));
      fils.push_back(std::this_thread::get_id());
      fin.notify_all();
    });
  }
  bool attendre(std::size_t nombre) {
    std::unique_lock attente(verrou);
    // The count is a minimum, so extra answers don't hide: the caller compares the exact size
    // afterwards. False means 20 seconds went by.
    return fin.wait_for(attente, std::chrono::seconds(20), [&] { return recues.size() >= nombre; });
  }
};

RequeteCommande requete(const std::string& nom, Json corps, Repondeur repondeur) {
  RequeteCommande r;
  r.nom = nom;
  r.corps = std::move(corps);
  r.repondeur = std::move(repondeur);
  return r;
}

TEST(ExecuterCommande, UnCorpsQuiLeveRepondUneFoisAvecSonTexte) {
  Etat etat;
  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void.
  const auto panne = [](const std::string&) -> ReponseCommande { throw std::runtime_error("le serveur a lâché"); };
  const Commande commandes[] = {
      {"essai_s", Voie::synchrone, Lieu::sur_place, lier(panne, Texte{"x"})},
      {"essai_a", Voie::asynchrone, Lieu::sur_place, lier(panne, Texte{"x"})},
      {"essai_b", Voie::asynchrone, Lieu::bloquant, lier(panne, Texte{"x"})},
  };
  for (const auto& commande : commandes) {
    Reponses reponses;
    executer_commande(commande, requete(std::string(commande.nom), Json{{"x", "a"}}, reponses.repondeur()), etat);
    ASSERT_TRUE(reponses.attendre(1)) << commande.nom;
    // `attendre` returns at the first answer; this pause gives a wrong second one time to arrive
    // before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard garde(reponses.verrou);
    ASSERT_EQ(reponses.recues.size(), 1u) << commande.nom;
    EXPECT_FALSE(reponses.recues[0]);
    EXPECT_EQ(reponses.recues[0].erreur, "le serveur a lâché");
  }
}

// Blocking bodies go to the blocking pool, not the task workers: more of them than there are
// workers can wait for each other without holding up the tasks.
TEST(ExecuterCommande, LesCorpsBloquantsNOccupentPasLesTaches) {
  Etat etat;
  // `hardware_concurrency` may give 0, hence the floor of 1: a result of 8 makes 9 bodies, a
  // result of 0 makes 2.
  const std::size_t nombre = std::max(1u, std::thread::hardware_concurrency()) + 1;
  std::mutex verrou;
  std::condition_variable tous_la;
  std::size_t arrives = 0;
  const auto attendre_les_autres = [&](const std::string&) {
    std::unique_lock attente(verrou);
    ++arrives;
    tous_la.notify_all();
    // The last body to arrive releases the others. If they could not all run at once, the ones
    // already waiting would time out and answer "seul".
    const bool ok = tous_la.wait_for(attente, std::chrono::seconds(20), [&] { return arrives >= nombre; });
    return ok ? ReponseCommande::ok(nullptr) : ReponseCommande::echec("seul");
  };
  const Commande commande{"essai_b", Voie::asynchrone, Lieu::bloquant, lier(attendre_les_autres, Texte{"x"})};
  Reponses reponses;
  for (std::size_t i = 0; i < nombre; ++i) {
    executer_commande(commande, requete("essai_b", Json{{"x", "a"}}, reponses.repondeur()), etat);
  }
  ASSERT_TRUE(reponses.attendre(nombre));
  for (const auto& reponse : reponses.recues) EXPECT_TRUE(reponse) << reponse.erreur;
}

TEST(ExecuterCommande, UnCorpsSynchroneSurPlaceRepondSurLeFilAppelant) {
  Etat etat;
  const Commande commande{"essai_s", Voie::synchrone, Lieu::sur_place,
                          lier([](std::uint32_t n) { return ReponseCommande::ok(n + 1); }, U32{"n"})};
  Reponses reponses;
  executer_commande(commande, requete("essai_s", Json{{"n", 41}}, reponses.repondeur()), etat);
  // There is no wait before this: the answer must already be stored when `executer_commande`
  // returns.
  std::lock_guard garde(reponses.verrou);
  ASSERT_EQ(reponses.recues.size(), 1u);
  EXPECT_EQ(reponses.recues[0].valeur.value(), 42);
  EXPECT_EQ(reponses.fils[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace vestrio
