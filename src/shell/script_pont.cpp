/*
 * Assembles the JavaScript bridge between the page and the native side. The script is one closure
 * made of a fixed opening, the key, the modules' scripts and a fixed ending, so all of them share
 * the same local names. Calls leave through posted messages or, for raw bytes, through a fetch to
 * the upload path; events come back as expressions that call the delivery function defined here.
 */
#include "shell/script_pont.hpp"

#include "lib/reponse_commande.hpp"

namespace vestrio {
namespace {

// The function opened here is closed by kFin. Its early return skips everything after it, modules
// included, when the bridge already exists. Each listener is wrapped in its own entry, so a
// callback registered twice is called twice and removed separately. Delivery walks a copy of the
// set, so a callback may unsubscribe meanwhile, and one that throws does not stop the others.
constexpr std::string_view kDebut = R"JS((() => {
  "use strict";
  if (window.__VESTRIO__ || !window.webkit || !window.webkit.messageHandlers) return;
  // Taken now, before any page script runs, so that replacing them later cannot reach the key.
  const poste = window.webkit.messageHandlers.vestrio;
  const posterMessage = poste.postMessage.bind(poste);
  const enJson = JSON.stringify;
  const depuisJson = JSON.parse;
  const chercher = window.fetch.bind(window);
  const texteErreur = (e) => (e && typeof e === "object" && "message" in e ? String(e.message) : String(e));
  const decoder = (reponse) => (reponse.ok ? reponse.valeur : Promise.reject(String(reponse.erreur)));
  const invoke = (nom, args) => {
    let message;
    try {
      message = enJson({ cle, nom: String(nom), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(texteErreur(e));
    }
    return posterMessage(message).then((texte) => decoder(depuisJson(texte)), (e) => Promise.reject(texteErreur(e)));
  };
  const invokeOctets = (nom, octets, entetes) => {
    if (!(octets instanceof ArrayBuffer) && !ArrayBuffer.isView(octets))
      return Promise.reject("Le contenu doit être un ArrayBuffer.");
    const enTetes = {};
    for (const [cleEntete, valeur] of Object.entries(entetes || {})) enTetes[cleEntete] = String(valeur);
    enTetes["x-vestrio-cle"] = cle;
    return chercher("vestrio://app/__commande/" + encodeURIComponent(String(nom)), { method: "POST", body: octets, headers: enTetes })
      .then((r) => r.json(), (e) => Promise.reject(texteErreur(e)))
      .then(decoder);
  };
  const ecouteurs = new Map();
  const ecouter = (evenement, rappel) => {
    const nom = String(evenement);
    if (!ecouteurs.has(nom)) ecouteurs.set(nom, new Set());
    const entree = { rappel };
    ecouteurs.get(nom).add(entree);
    return () => { const liste = ecouteurs.get(nom); if (liste) liste.delete(entree); };
  };
  const delivrer = (evenement, charge) => {
    const liste = ecouteurs.get(evenement);
    if (!liste) return;
    for (const { rappel } of [...liste]) {
      try { rappel(charge); } catch (e) { setTimeout(() => { throw e; }); }
    }
  };
  const urlFichier = (chemin) =>
    "vestrio-fichier://local" + String(chemin).split("/").map(encodeURIComponent).join("/").replace(/^(?!\/)/, "/");
  Object.defineProperty(window, "__VESTRIO_EVENEMENT__", { value: delivrer, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(window, "__VESTRIO__", {
    value: Object.freeze({ invoke, invokeOctets, ecouter, urlFichier }),
    writable: false, configurable: false, enumerable: false,
  });
)JS";

constexpr std::string_view kFin = "\n})();\n";

}  // namespace

std::string script_pont(std::string_view cle, const std::vector<std::string>& scripts_modules) {
  // The key goes right after the strict-mode directive, inside the closure and nowhere else.
  constexpr std::string_view kDirective = "\"use strict\";\n";
  // The directive must appear in kDebut exactly as written here, newline included, as the search
  // result is used unchecked.
  const std::size_t apres_directive = kDebut.find(kDirective) + kDirective.size();
  std::string script(kDebut.substr(0, apres_directive));
  // Dumping the key as JSON quotes and escapes it into a valid JavaScript string literal.
  script += "  const cle = " + Json(std::string(cle)).dump() + ";\n";
  script += kDebut.substr(apres_directive);
  // The braces give each module its own block for let and const names, and the newline before the
  // closing one keeps a final line comment from swallowing it.
  for (const auto& module : scripts_modules) script += "  {\n" + module + "\n  }\n";
  script += kFin;
  return script;
}

std::string script_evenement(std::string_view evenement, const std::string& charge_json) {
  // The guard makes the expression do nothing on a page without the bridge. The name is escaped
  // here, but the payload is inserted as it stands, so it must already be valid JSON.
  return "window.__VESTRIO_EVENEMENT__ && window.__VESTRIO_EVENEMENT__(" +
         Json(std::string(evenement)).dump(-1, ' ', false, Json::error_handler_t::replace) + ", " + charge_json + ");";
}

}  // namespace vestrio
