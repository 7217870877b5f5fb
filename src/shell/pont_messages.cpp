// The page's command calls: posted by the bridge script with the key, checked, then routed.
#include "lib/possede_glib.hpp"
#include "shell/application_interne.hpp"
#include "shell/cle_invocation.hpp"
#include "shell/fil_principal.hpp"
#include "shell/script_pont.hpp"

namespace vestrio {
namespace {

// The reply of one posted message, finished on the main thread whatever thread answers.
Repondeur repondeur_message(WebKitScriptMessageReply* reponse, JSCContext* contexte) {
  // The last holder may be a worker: the references go back on the main thread, the reply first.
  using ReponseG = PossedeFilPrincipal<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
  // Members are destroyed in reverse order of declaration, so the reply is released before the
  // context; keep this order.
  struct Attente {
    ObjetFilPrincipal<JSCContext> contexte;
    ReponseG reponse;
  };
  // Both objects are borrowed from the signal, so the pending record takes its own references to
  // outlive the handler.
  auto attente = std::make_shared<Attente>(Attente{ObjetFilPrincipal<JSCContext>(JSC_CONTEXT(g_object_ref(contexte))),
                                                   ReponseG(webkit_script_message_reply_ref(reponse))});
  return Repondeur([attente](ReponseCommande resultat) {
    // The text is built on the answering thread; only the JSC value and the reply itself need the
    // main thread.
    sur_fil_principal([attente, texte = texte_reponse(resultat)] {
      const ObjetG<JSCValue> valeur(jsc_value_new_string(attente->contexte.get(), texte.c_str()));
      webkit_script_message_reply_return_value(attente->reponse.get(), valeur.get());
    });
  });
}

// Handles one posted message: it parses the text, checks key and origin, then hands the call to
// router_appel. TRUE tells WebKit that the reply is taken care of, possibly later.
gboolean message_recu(WebKitUserContentManager*, JSCValue* valeur, WebKitScriptMessageReply* reponse,
                      gpointer donnees) {
  auto& application = *static_cast<Application*>(donnees);
  Repondeur repondeur = repondeur_message(reponse, jsc_value_get_context(valeur));
  Json message;
  if (jsc_value_is_string(valeur)) {
    const TexteG texte(jsc_value_to_string(valeur));
    // Parsing without exceptions gives a discarded value on malformed text, which then fails the
    // is_object test below like a non-string message does.
    message = Json::parse(texte.get(), nullptr, false);
  }
  // The origin is judged by the address the view shows now, not by anything the message claims.
  const char* adresse = application.vue ? webkit_web_view_get_uri(application.vue) : nullptr;
  const bool origine_interface = adresse && adresse_interface(adresse);
  const bool cle_presente = message.is_object() && message.contains("cle") && message["cle"].is_string() &&
                            cle_valide(message["cle"].get<std::string>(), application.cle);
  // One refusal text covers every cause, so the page cannot tell a wrong key from a wrong origin
  // or a missing name. The key test comes first and also proves that message is an object, which
  // the later lookups rely on.
  if (!cle_presente || !origine_interface || !message.contains("nom") || !message["nom"].is_string()) {
    repondeur.repondre(ReponseCommande::echec(kTexteRequeteRefusee));
    return TRUE;
  }
  // A call without args gets an empty object, so handlers need not tell the two apart.
  Json arguments = message.contains("args") ? std::move(message["args"]) : Json::object();
  router_appel(application, message["nom"].get<std::string>(), std::move(arguments), std::move(repondeur),
               origine_interface);
  return TRUE;
}

}  // namespace

// Builds the envelope that the bridge's decoder reads: a success carrying 3 gives
// {"ok":true,"valeur":3}, a failure gives ok false with the text under erreur. Invalid UTF-8 is
// replaced, since dump would otherwise throw.
std::string texte_reponse(const ReponseCommande& reponse) {
  Json texte = reponse ? Json{{"ok", true}, {"valeur", *reponse}} : Json{{"ok", false}, {"erreur", reponse.erreur}};
  return texte.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Routes by name: one without the "plugin:" prefix goes to the application's command handler, the
// others are authorised and then given to the module whose identifier matches. Each path that
// finds no taker answers with a failure, so the page's promise does not hang.
void router_appel(Application& application, const std::string& nom, Json arguments, Repondeur repondeur,
                  bool origine_interface) {
  auto app = application.soi.lock();
  PoigneeApplication poignee = poignee_application(app);
  constexpr std::string_view kPrefixe = "plugin:";
  if (!nom.starts_with(kPrefixe)) {
    // The request gets a copy of the responder, because the original is still needed to answer
    // when no handler takes the command.
    RequeteCommande requete{nom, std::move(arguments), {}, repondeur, std::move(poignee)};
    if (!application.commandes || !application.commandes(std::move(requete), *application.etat))
      repondeur.repondre(ReponseCommande::echec("Command " + nom + " not found"));
    return;
  }
  const std::string& fenetre = application.configuration.fenetres.front().label;
  // Authorisation sees the full name and the arguments before they are moved away. Without an
  // authorisation service, every module call is refused.
  if (application.services.autoriser_appel) {
    if (auto autorise = application.services.autoriser_appel(nom, arguments, fenetre, origine_interface); !autorise) {
      repondeur.repondre(ReponseCommande::echec(std::move(autorise.erreur)));
      return;
    }
  } else {
    repondeur.repondre(ReponseCommande::echec("Command " + nom + " not allowed by ACL"));
    return;
  }
  // For "plugin:opener|open_url" the prefix is 7 long and the bar is at 13, so the module is the 6
  // characters "opener" and the command "open_url". Without a bar, the whole remainder is the
  // module and the command is empty.
  const std::size_t barre = nom.find('|');
  const std::string module =
      nom.substr(kPrefixe.size(), barre == std::string::npos ? std::string::npos : barre - kPrefixe.size());
  const std::string commande = barre == std::string::npos ? std::string() : nom.substr(barre + 1);
  for (auto& candidat : application.modules) {
    if (candidat.identifiant != module) continue;
    candidat.appeler(AppelModule{module, commande, std::move(arguments), std::move(repondeur), std::move(poignee)},
                     application.fenetre.get());
    return;
  }
  repondeur.repondre(ReponseCommande::echec("plugin " + module + " not found"));
}

// Connects the message handler and injects the bridge script. The application must outlive the
// content manager's signals, as it is passed by bare pointer.
void installer_pont(Application& application, WebKitUserContentManager* contenu) {
  webkit_user_content_manager_register_script_message_handler_with_reply(contenu, kGestionnaireMessages, nullptr);
  // The handler name is the signal's detail, so messages posted to other handlers do not arrive
  // here.
  g_signal_connect(contenu, (std::string("script-message-with-reply-received::") + kGestionnaireMessages).c_str(),
                   G_CALLBACK(message_recu), &application);
  std::vector<std::string> scripts;
  // Only modules already in the list at this point get their page script into the bridge.
  for (const auto& module : application.modules)
    if (!module.script_page.empty()) scripts.push_back(module.script_page);
  const std::string source = script_pont(application.cle, scripts);
  const std::string motif = std::string(kRacineInterface) + "*";
  // The null-terminated allow list and the top-frame setting keep the script, and the key inside
  // it, out of other addresses and subframes.
  const char* const autorises[] = {motif.c_str(), nullptr};
  const Possede<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, autorises, nullptr));
  webkit_user_content_manager_add_script(contenu, script.get());
}

}  // namespace vestrio
