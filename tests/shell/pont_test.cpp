// The page bridge through a real main window: own commands, built-in calls, the invoke key,
// raw-body uploads and events.
#include "banc_shell.hpp"

#include "lib/runtime.hpp"
#include "shell/script_pont.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace vestrio::test {
namespace {

// Own commands of the test: "echo" answers its arguments now, "tard" from a worker, "rate" fails.
struct Gestionnaire {
  // Shared with the handler: the test reads the list after the calls, while the handler keeps its
  // own reference.
  std::shared_ptr<std::vector<RequeteCommande>> recues = std::make_shared<std::vector<RequeteCommande>>();
  GestionnaireCommandes fonction() {
    // Captures the list rather than this, so the returned function does not depend on the
    // Gestionnaire staying alive.
    auto liste = recues;
    return [liste](RequeteCommande requete, Etat&) {
      const std::string nom = requete.nom;
      if (nom == "echo") {
        requete.repondeur.repondre(ReponseCommande::ok(std::get<Json>(requete.corps)));
      } else if (nom == "tard") {
        // The worker answers after the handler has returned and the request has been moved into
        // the list, so it needs its own copy of the responder.
        Repondeur repondeur = requete.repondeur;
        lancer_tache([repondeur] { repondeur.repondre(ReponseCommande::ok("d'un travailleur ✓")); });
      } else if (nom == "rate") {
        requete.repondeur.repondre(ReponseCommande::echec("Ça n'a pas marché."));
      } else if (nom == "octets") {
        // Null when the body is JSON rather than raw bytes; the command then answers with a
        // failure. The headers are sent back so the page side can check what arrived.
        const auto* octets = std::get_if<Octets>(&requete.corps);
        Json entetes = Json::object();
        for (const auto& [k, v] : requete.entetes) entetes[k] = v;
        requete.repondeur.repondre(octets ? ReponseCommande::ok(Json{{"taille", octets->size()},
                                                                     {"dernier", octets->empty() ? 0 : octets->back()},
                                                                     {"entetes", entetes}})
                                          : ReponseCommande::echec("Fichier vide"));
      } else {
        // Returns before the push, so unknown names are not recorded. The page then gets "Command
        // ... not found".
        return false;
      }
      liste->push_back(std::move(requete));
      return true;
    };
  }
};

// Compares JSON texts as values: the page does not keep members in order.
nlohmann::json valeur(const std::string& texte) { return nlohmann::json::parse(texte, nullptr, false); }

// Runs an invoke and reports {ok, valeur} or {ko, type of the rejection, text}.
std::string appel(const std::string& expression) {
  // The typeof shows that a rejection carries a plain string and not an Error object, which
  // String(e) alone would hide.
  return "try { return {ok: await " + expression + "}; } catch (e) { return {ko: typeof e, texte: String(e)}; }";
}

TEST(Pont, CommandesPropresParLePont) {
  Gestionnaire gestionnaire;
  OptionsBanc options;
  options.commandes = gestionnaire.fonction();
  BancShell banc(options);
  ASSERT_TRUE(banc.pret()) << banc.erreur();

  struct Cas {
    std::string expression;
    std::string attendu;
  };
  // A call without arguments must reach the command as an empty object. The last row sends eight
  // calls at once and expects 1 to 8 back in place, so each answer has to find the call it belongs
  // to.
  const std::vector<Cas> cas{
      {"window.__VESTRIO__.invoke('echo', {a: 1, texte: 'héllo'})", R"({"ok":{"a":1,"texte":"héllo"}})"},
      {"window.__VESTRIO__.invoke('echo')", R"({"ok":{}})"},
      {"window.__VESTRIO__.invoke('tard', {})", R"({"ok":"d'un travailleur ✓"})"},
      {"window.__VESTRIO__.invoke('rate', {})", R"({"ko":"string","texte":"Ça n'a pas marché."})"},
      {"window.__VESTRIO__.invoke('inconnue', {})", R"({"ko":"string","texte":"Command inconnue not found"})"},
      {"Promise.all([1,2,3,4,5,6,7,8].map((i) => window.__VESTRIO__.invoke('echo', {i}))).then((r) => r.map((x) => "
       "x.i))",
       R"({"ok":[1,2,3,4,5,6,7,8]})"},
  };
  for (const auto& c : cas) {
    auto resultat = banc.script(appel(c.expression));
    ASSERT_TRUE(resultat.ok) << resultat.erreur;
    EXPECT_EQ(valeur(resultat.json), valeur(c.attendu)) << c.expression;
  }
}

TEST(Pont, RequetesSansLaCleRefuseesAvantToutGestionnaire) {
  Gestionnaire gestionnaire;
  OptionsBanc options;
  options.commandes = gestionnaire.fonction();
  std::atomic<int> appels_integres = 0;
  // Allows everything and counts, so that only the key check can be the cause of a refusal. It
  // captures the counter by reference, which works because the counter is declared before the
  // bench and outlives it.
  options.autoriser_appel = [&](const std::string&, const Json&, const std::string&, bool) {
    ++appels_integres;
    return Resultat<void>::ok();
  };
  BancShell banc(options);
  ASSERT_TRUE(banc.pret()) << banc.erreur();

  // A missing key, a wrong key and a text that is not JSON all get this same message, so the
  // answer does not tell which it was.
  const std::string refus = std::string(R"({"ko":"string","texte":")") +
                            "Requête refusée : elle ne vient pas de la fenêtre de Vestrio." + "\"}";
  const std::string poste = "window.webkit.messageHandlers.vestrio.postMessage";
  struct Cas {
    std::string expression;
    std::string attendu;
  };
  // The first three rows post straight to the native message handler, past the bridge. Its reply
  // is a JSON text with ok, valeur and erreur, which the row unwraps as a promise. The fetch row
  // does the same for raw uploads and puts the HTTP status in front of the text, giving "403
  // Requête refusée...".
  const std::vector<Cas> cas{
      {poste + "(JSON.stringify({nom: 'echo', args: {}})).then((t) => JSON.parse(t)).then((r) => r.ok ? r.valeur : "
               "Promise.reject(r.erreur))",
       refus},
      {poste + "(JSON.stringify({cle: 'x'.repeat(32), nom: 'plugin:app|version', args: {}})).then((t) => "
               "JSON.parse(t)).then((r) => r.ok ? r.valeur : Promise.reject(r.erreur))",
       refus},
      {poste + "('pas du JSON').then((t) => JSON.parse(t)).then((r) => r.ok ? r.valeur : Promise.reject(r.erreur))",
       refus},
      {"fetch('vestrio://app/__commande/octets', {method: 'POST', body: new ArrayBuffer(4), headers: {'x-vestrio-cle': "
       "'0'.repeat(32)}})"
       ".then(async (r) => { const j = await r.json(); return Promise.reject(r.status + ' ' + j.erreur); })",
       std::string(R"({"ko":"string","texte":"403 )") +
           "Requête refusée : elle ne vient pas de la fenêtre de Vestrio.\"}"},
      // The key stays in the bridge's closure.
      {"Promise.resolve([Object.keys(window.__VESTRIO__).sort().join(','), JSON.stringify(window.__VESTRIO__),"
       " Object.getOwnPropertyNames(window).filter((n) => n.includes('VESTRIO')).sort().join(',')])",
       R"({"ok":["ecouter,invoke,invokeOctets,urlFichier","{}","__VESTRIO_EVENEMENT__,__VESTRIO__"]})"},
  };
  for (const auto& c : cas) {
    auto resultat = banc.script(appel(c.expression));
    ASSERT_TRUE(resultat.ok) << resultat.erreur;
    EXPECT_EQ(valeur(resultat.json), valeur(c.attendu)) << c.expression;
  }
  // The refusal has to come before dispatch: neither the own commands nor the permission hook may
  // have seen a request.
  EXPECT_TRUE(gestionnaire.recues->empty());
  EXPECT_EQ(appels_integres, 0);
  // Nor can a page script that replaces the functions the bridge uses see it.
  auto fuite = banc.script(
      "const vus = []; const s = JSON.stringify; JSON.stringify = (o) => { vus.push(s(o)); return s(o); };"
      " const f = window.fetch; window.fetch = (u, o) => { vus.push(s(o && o.headers)); return f(u, o); };"
      " await window.__VESTRIO__.invoke('inconnue').catch(() => {});"
      " await window.__VESTRIO__.invokeOctets('inconnue', new ArrayBuffer(1), {}).catch(() => {});"
      " JSON.stringify = s; window.fetch = f;"
      " return [vus.join(''), document.documentElement.outerHTML, String(window.__VESTRIO__.invoke),"
      " String(window.__VESTRIO__.invokeOctets)].some((t) => t.includes('" +
      banc.cle() + "'));");
  ASSERT_TRUE(fuite.ok) << fuite.erreur;
  EXPECT_EQ(fuite.json, "false");
}

TEST(Pont, TeleversementBrutAvecEntetes) {
  Gestionnaire gestionnaire;
  OptionsBanc options;
  options.commandes = gestionnaire.fonction();
  BancShell banc(options);
  ASSERT_TRUE(banc.pret()) << banc.erreur();

  // 1048583 bytes is 1 MiB plus 7. Only the last byte is non-zero, so reading 7 back as "dernier"
  // together with the size shows that the tail of the body arrived.
  auto resultat = banc.script(appel(
      "(() => { const o = new Uint8Array(1048583); o[o.length - 1] = 7;"
      " return window.__VESTRIO__.invokeOctets('octets', o.buffer, {marque: 'Brenmoor', Nom: 'photo été.png'}); })()"));
  ASSERT_TRUE(resultat.ok) << resultat.erreur;
  auto recu = valeur(resultat.json)["ok"];
  EXPECT_EQ(recu["taille"], 1048583);
  EXPECT_EQ(recu["dernier"], 7);
  EXPECT_EQ(recu["entetes"]["marque"], "Brenmoor");
  // Sent as "Nom" and read as "nom": header names reach the command in lower case, while the
  // accented value comes through unchanged.
  EXPECT_EQ(recu["entetes"]["nom"], "photo été.png");
  // The key travels as a header of the same request but must be removed before a command sees the
  // headers.
  EXPECT_FALSE(recu["entetes"].contains("x-vestrio-cle"));

  auto blob = banc.script(appel("window.__VESTRIO__.invokeOctets('octets', new Blob(['x']), {})"));
  EXPECT_EQ(valeur(blob.json), valeur(R"({"ko":"string","texte":"Le contenu doit être un ArrayBuffer."})"));
  auto inconnue = banc.script(appel("window.__VESTRIO__.invokeOctets('nulle_part', new ArrayBuffer(1), {})"));
  EXPECT_EQ(valeur(inconnue.json), valeur(R"({"ko":"string","texte":"Command nulle_part not found"})"));
}

TEST(Pont, EvenementsDuNatifVersLaPage) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  // ecouter returns the function that ends the subscription. The second listener stays on, to mark
  // the end of the sequence later.
  auto prepare = banc.script(
      "window.recus = []; window.arret = window.__VESTRIO__.ecouter('claude-evt', (c) => window.recus.push(c));"
      " window.__VESTRIO__.ecouter('autre', (c) => window.recus.push('autre:' + c)); return true;");
  ASSERT_TRUE(prepare.ok) << prepare.erreur;

  PoigneeApplication poignee = poignee_application(banc.application());
  // Emits from a worker thread, so the handle is copied into the task and the events reach the
  // page some time later.
  lancer_tache([poignee] {
    for (int i = 1; i <= 3; ++i) poignee.emettre("claude-evt", Json{{"n", i}, {"texte", "é ✓"}});
  });
  // All three must have arrived before the listener is stopped, or a late one would be lost.
  attendre([&] { return banc.script("return window.recus.length;").json == "3"; });
  banc.script("window.arret(); return true;");
  poignee.emettre("claude-evt", Json{{"n", 4}});
  // Sent after the event that must not be heard, so its arrival marks the point where number 4
  // would already have shown up. Had 4 been delivered, the list would reach length 4 with it and
  // the comparison below would fail.
  poignee.emettre("autre", "fin");
  attendre([&] { return banc.script("return window.recus.length;").json == "4"; });
  EXPECT_EQ(valeur(banc.script("return window.recus;").json),
            valeur(R"([{"n":1,"texte":"é ✓"},{"n":2,"texte":"é ✓"},{"n":3,"texte":"é ✓"},"autre:fin"])"));
}

}  // namespace
}  // namespace vestrio::test
