// Our two schemes: "vestrio://app/…" serves the interface's files and takes the raw-body uploads;
// "vestrio-fichier://local/<chemin>" serves local files inside the file scope.
#include "appconfig/permissions.hpp"
#include "lib/possede_glib.hpp"
#include "shell/application_interne.hpp"
#include "shell/cle_invocation.hpp"
#include "shell/fil_principal.hpp"
#include "shell/script_pont.hpp"

#include <libsoup/soup.h>

#include <cctype>

namespace vestrio {
namespace {

using OctetsG = Possede<GBytes, g_bytes_unref>;
using UriG = Possede<GUri, g_uri_unref>;

// Answers a request from memory; the bytes are moved in, so large contents are not copied again.
void repondre_octets(WebKitURISchemeRequest* requete, int statut, Octets contenu, const std::string& type,
                     const std::vector<std::pair<std::string, std::string>>& entetes = {}) {
  auto* copie = new Octets(std::move(contenu));
  // WebKit may read the stream after this function returns, so the buffer lives on the heap and is
  // deleted when the last reference to the GBytes goes.
  OctetsG octets(g_bytes_new_with_free_func(
      copie->data(), copie->size(), +[](gpointer donnees) { delete static_cast<Octets*>(donnees); }, copie));
  ObjetG<GInputStream> flux(g_memory_input_stream_new_from_bytes(octets.get()));
  ObjetG<WebKitURISchemeResponse> reponse(
      webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(g_bytes_get_size(octets.get()))));
  webkit_uri_scheme_response_set_status(reponse.get(), statut, nullptr);
  webkit_uri_scheme_response_set_content_type(reponse.get(), type.c_str());
  SoupMessageHeaders* entetes_http = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [nom, valeur] : entetes) soup_message_headers_append(entetes_http, nom.c_str(), valeur.c_str());
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes_http);
  webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
}

void repondre_json(WebKitURISchemeRequest* requete, int statut, const ReponseCommande& resultat) {
  const std::string texte = texte_reponse(resultat);
  repondre_octets(requete, statut, Octets(texte.begin(), texte.end()), "application/json");
}

// Gives an empty host when the address cannot be parsed or has none; callers compare the result
// with the host they expect.
std::string hote_de(WebKitURISchemeRequest* requete) {
  UriG uri(g_uri_parse(webkit_uri_scheme_request_get_uri(requete), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return {};
  return g_uri_get_host(uri.get()) ? g_uri_get_host(uri.get()) : "";
}

// HTTP header names ignore case, so they are lowered to make map lookups work: "X-Vestrio-Cle" is
// found as "x-vestrio-cle". If a name repeats, the last value wins.
std::map<std::string, std::string> entetes_minuscules(WebKitURISchemeRequest* requete) {
  std::map<std::string, std::string> entetes;
  SoupMessageHeaders* entetes_http = webkit_uri_scheme_request_get_http_headers(requete);
  if (!entetes_http) return entetes;
  SoupMessageHeadersIter iterateur;
  soup_message_headers_iter_init(&iterateur, entetes_http);
  const char* nom = nullptr;
  const char* valeur = nullptr;
  while (soup_message_headers_iter_next(&iterateur, &nom, &valeur)) {
    std::string minuscule(nom);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    for (char& c : minuscule) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    entetes[minuscule] = valeur;
  }
  return entetes;
}

// Reads the whole body into memory, blocking the calling thread, in pieces of up to 64 KiB. A
// request without a body gives empty bytes.
Octets lire_corps(WebKitURISchemeRequest* requete) {
  Octets corps;
  ObjetG<GInputStream> flux(webkit_uri_scheme_request_get_http_body(requete));
  if (!flux) return corps;
  std::uint8_t tampon[65536];
  for (;;) {
    gssize lus = g_input_stream_read(flux.get(), tampon, sizeof tampon, nullptr, nullptr);
    if (lus <= 0) break;
    corps.insert(corps.end(), tampon, tampon + lus);
  }
  return corps;
}

// A raw-body upload: POST /__commande/<nom> with the key header; refused before any handler
// when the key is wrong or the request does not come from the main view's page.
void televerser(Application& application, WebKitURISchemeRequest* requete, std::string_view chemin) {
  auto entetes = entetes_minuscules(requete);
  auto cle = entetes.find(kEnteteCle);
  const char* adresse = application.vue ? webkit_web_view_get_uri(application.vue) : nullptr;
  // The request must come from the main view itself, and that view must be showing an interface
  // page; a null view fails as well.
  const bool de_la_vue =
      webkit_uri_scheme_request_get_web_view(requete) == application.vue && adresse && adresse_interface(adresse);
  if (cle == entetes.end() || !cle_valide(cle->second, application.cle) || !de_la_vue) {
    repondre_json(requete, 403, ReponseCommande::echec(kTexteRequeteRefusee));
    return;
  }
  // The key is removed before the headers travel on, so command handlers do not receive it. The
  // iterator is invalid from here on.
  entetes.erase(cle);
  // Drops the 12-character prefix and decodes the rest, undoing the bridge's encodeURIComponent:
  // "/__commande/a%20b" names the command "a b". Malformed escapes give null and a 400.
  TexteG nom(g_uri_unescape_string(std::string(chemin.substr(kPrefixeTeleversement.size())).c_str(), nullptr));
  if (!nom) {
    repondre_json(requete, 400, ReponseCommande::echec("Nom de commande illisible."));
    return;
  }
  std::string nom_commande = nom.get();
  // The last holder may be a worker: the request goes back on the main thread.
  std::shared_ptr<WebKitURISchemeRequest> attente =
      ObjetFilPrincipal<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(requete)));
  // A command's failure is still sent with status 200; the page reads the ok flag in the JSON body
  // rather than the status.
  Repondeur repondeur([attente](ReponseCommande resultat) {
    sur_fil_principal([attente, resultat = std::move(resultat)] { repondre_json(attente.get(), 200, resultat); });
  });
  // As in router_appel, the responder is copied so that it can still report an unknown command
  // after the request has been moved.
  RequeteCommande commande{nom_commande, lire_corps(requete), std::move(entetes), repondeur,
                           poignee_application(application.soi.lock())};
  if (!application.commandes || !application.commandes(std::move(commande), *application.etat))
    repondeur.repondre(ReponseCommande::echec("Command " + nom_commande + " not found"));
}

// Serves the interface scheme: a wrong host gets 404, a POST under the upload prefix becomes a
// command, and anything else is asked of the file service. The application arrives as the bare
// pointer registered in installer_schemas.
void requete_interface(WebKitURISchemeRequest* requete, gpointer donnees) {
  auto& application = *static_cast<Application*>(donnees);
  if (hote_de(requete) != kHoteInterface) {
    repondre_octets(requete, 404, {}, "text/plain");
    return;
  }
  const std::string chemin = webkit_uri_scheme_request_get_path(requete);
  const char* methode = webkit_uri_scheme_request_get_http_method(requete);
  // Another method under the same prefix is not an upload and falls through to the file service.
  if (methode && std::string_view(methode) == "POST" && chemin.starts_with(kPrefixeTeleversement)) {
    televerser(application, requete, chemin);
    return;
  }
  if (!application.services.servir) {
    repondre_octets(requete, 404, {}, "text/plain");
    return;
  }
  FichierServi fichier = application.services.servir(chemin);
  repondre_octets(requete, 200, std::move(fichier.contenu), fichier.type_contenu, fichier.entetes);
}

// Streams one local file to the page. Host and scope are checked before the file is opened, and a
// file that cannot be opened or measured gives 404.
void requete_fichier(WebKitURISchemeRequest* requete, gpointer donnees) {
  auto& application = *static_cast<Application*>(donnees);
  const std::string chemin_code = webkit_uri_scheme_request_get_path(requete);
  // The scope check and the opening both use the decoded path, so they agree on the name. A failed
  // decoding leaves the path empty, which is refused with 403.
  const TexteG decode(g_uri_unescape_string(chemin_code.c_str(), nullptr));
  const std::string chemin = decode ? decode.get() : "";
  if (hote_de(requete) != kHoteFichiers || chemin.empty() ||
      !chemin_couvert(chemin, std::span<const std::string>(application.configuration.securite.portee_fichiers))) {
    repondre_octets(requete, 403, {}, "text/plain");
    return;
  }
  const ObjetG<GFile> fichier(g_file_new_for_path(chemin.c_str()));
  const ObjetG<GFileInputStream> flux(g_file_read(fichier.get(), nullptr, nullptr));
  // The size is queried from the open stream rather than the path, so it describes the very file
  // being sent.
  const ObjetG<GFileInfo> infos(
      flux ? g_file_input_stream_query_info(flux.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr) : nullptr);
  if (!flux || !infos) {
    repondre_octets(requete, 404, {}, "text/plain");
    return;
  }
  // The type is guessed from the name alone, no content being passed: a ".png" name gives
  // image/png. When no MIME type results, the generic binary type is used.
  const TexteG type(g_content_type_guess(chemin.c_str(), nullptr, 0, nullptr));
  const TexteG mime(type ? g_content_type_get_mime_type(type.get()) : nullptr);
  // The file stream is given to WebKit directly, so the content is not loaded into memory first as
  // repondre_octets requires.
  const ObjetG<WebKitURISchemeResponse> reponse(
      webkit_uri_scheme_response_new(G_INPUT_STREAM(flux.get()), g_file_info_get_size(infos.get())));
  webkit_uri_scheme_response_set_content_type(reponse.get(), mime ? mime.get() : "application/octet-stream");
  // The interface's pages may also fetch these files, from their own origin only.
  SoupMessageHeaders* entetes_http = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(entetes_http, "Access-Control-Allow-Origin", "vestrio://app");
  webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes_http);
  webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
}

}  // namespace

// Registers both schemes on the web context, which must exist by then. No destroy callback is
// given, so the application has to outlive the requests the context can still deliver.
void installer_schemas(Application& application) {
  webkit_web_context_register_uri_scheme(application.contexte.get(), kSchemaInterface, requete_interface, &application,
                                         nullptr);
  webkit_web_context_register_uri_scheme(application.contexte.get(), kSchemaFichiers, requete_fichier, &application,
                                         nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(application.contexte.get());
  // Secure registration keeps these resources from being treated as mixed content. CORS
  // registration lets pages of one scheme fetch from the other, subject to the header set in
  // requete_fichier.
  for (const char* schema : {kSchemaInterface, kSchemaFichiers}) {
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema);
  }
}

}  // namespace vestrio
