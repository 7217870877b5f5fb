// Our two schemes: "vestrio://app/…" serves the interface's files and takes the raw-body uploads;
// "vestrio-fichier://local/<chemin>" serves local files inside the file scope.
#include "appconfig/permissions.hpp"
#include "shell/application_interne.hpp"
#include "shell/cle_invocation.hpp"
#include "shell/fil_principal.hpp"
#include "shell/script_pont.hpp"

#include <libsoup/soup.h>

#include <cctype>

namespace vestrio {
namespace {

void repondre_octets(WebKitURISchemeRequest* requete, int statut, Octets contenu, const std::string& type,
                     const std::vector<std::pair<std::string, std::string>>& entetes = {}) {
  auto* copie = new Octets(std::move(contenu));
  GBytes* octets = g_bytes_new_with_free_func(copie->data(), copie->size(),
                                              +[](gpointer donnees) { delete static_cast<Octets*>(donnees); }, copie);
  GInputStream* flux = g_memory_input_stream_new_from_bytes(octets);
  WebKitURISchemeResponse* reponse = webkit_uri_scheme_response_new(flux, static_cast<gint64>(g_bytes_get_size(octets)));
  webkit_uri_scheme_response_set_status(reponse, statut, nullptr);
  webkit_uri_scheme_response_set_content_type(reponse, type.c_str());
  SoupMessageHeaders* enTetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [nom, valeur] : entetes) soup_message_headers_append(enTetes, nom.c_str(), valeur.c_str());
  webkit_uri_scheme_response_set_http_headers(reponse, enTetes);
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
  g_object_unref(reponse);
  g_object_unref(flux);
  g_bytes_unref(octets);
}

void repondre_json(WebKitURISchemeRequest* requete, int statut, const ReponseCommande& resultat) {
  const std::string texte = texte_reponse(resultat);
  repondre_octets(requete, statut, Octets(texte.begin(), texte.end()), "application/json");
}

std::string hote_de(WebKitURISchemeRequest* requete) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(requete), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return {};
  std::string hote = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return hote;
}

std::map<std::string, std::string> entetes_minuscules(WebKitURISchemeRequest* requete) {
  std::map<std::string, std::string> entetes;
  SoupMessageHeaders* enTetes = webkit_uri_scheme_request_get_http_headers(requete);
  if (!enTetes) return entetes;
  SoupMessageHeadersIter iterateur;
  soup_message_headers_iter_init(&iterateur, enTetes);
  const char* nom = nullptr;
  const char* valeur = nullptr;
  while (soup_message_headers_iter_next(&iterateur, &nom, &valeur)) {
    std::string minuscule(nom);
    for (char& c : minuscule) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    entetes[minuscule] = valeur;
  }
  return entetes;
}

Octets lire_corps(WebKitURISchemeRequest* requete) {
  Octets corps;
  GInputStream* flux = webkit_uri_scheme_request_get_http_body(requete);
  if (!flux) return corps;
  std::uint8_t tampon[65536];
  for (;;) {
    gssize lus = g_input_stream_read(flux, tampon, sizeof tampon, nullptr, nullptr);
    if (lus <= 0) break;
    corps.insert(corps.end(), tampon, tampon + lus);
  }
  g_object_unref(flux);
  return corps;
}

// A raw-body upload: POST /__commande/<nom> with the key header; refused before any handler
// when the key is wrong or the request does not come from the main view's page.
void televerser(Application& application, WebKitURISchemeRequest* requete, std::string_view chemin) {
  auto entetes = entetes_minuscules(requete);
  auto cle = entetes.find(entete_cle);
  const char* adresse = application.vue ? webkit_web_view_get_uri(application.vue) : nullptr;
  const bool de_la_vue = webkit_uri_scheme_request_get_web_view(requete) == application.vue && adresse &&
                         adresse_interface(adresse);
  if (cle == entetes.end() || !cle_valide(cle->second, application.cle) || !de_la_vue) {
    repondre_json(requete, 403, ReponseCommande::echec(texte_requete_refusee));
    return;
  }
  entetes.erase(cle);
  char* nom = g_uri_unescape_string(std::string(chemin.substr(prefixe_televersement.size())).c_str(), nullptr);
  if (!nom) {
    repondre_json(requete, 400, ReponseCommande::echec("Nom de commande illisible."));
    return;
  }
  std::string nom_commande = nom;
  g_free(nom);
  auto* requete_gardee = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(requete));
  auto attente = std::shared_ptr<WebKitURISchemeRequest>(requete_gardee, [](WebKitURISchemeRequest* r) {
    sur_fil_principal([r] { g_object_unref(r); });
  });
  Repondeur repondeur([attente](ReponseCommande resultat) {
    sur_fil_principal([attente, resultat = std::move(resultat)] { repondre_json(attente.get(), 200, resultat); });
  });
  RequeteCommande commande{nom_commande, lire_corps(requete), std::move(entetes), repondeur,
                           poignee_application(application.soi.lock())};
  if (!application.commandes || !application.commandes(std::move(commande), *application.etat))
    repondeur.repondre(ReponseCommande::echec("Command " + nom_commande + " not found"));
}

void requete_interface(WebKitURISchemeRequest* requete, gpointer donnees) {
  auto& application = *static_cast<Application*>(donnees);
  if (hote_de(requete) != hote_interface) {
    repondre_octets(requete, 404, {}, "text/plain");
    return;
  }
  const std::string chemin = webkit_uri_scheme_request_get_path(requete);
  const char* methode = webkit_uri_scheme_request_get_http_method(requete);
  if (methode && std::string_view(methode) == "POST" && chemin.starts_with(prefixe_televersement)) {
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

void requete_fichier(WebKitURISchemeRequest* requete, gpointer donnees) {
  auto& application = *static_cast<Application*>(donnees);
  const std::string chemin_code = webkit_uri_scheme_request_get_path(requete);
  char* decode = g_uri_unescape_string(chemin_code.c_str(), nullptr);
  const std::string chemin = decode ? decode : "";
  g_free(decode);
  if (hote_de(requete) != hote_fichiers || chemin.empty() ||
      !chemin_couvert(chemin, std::span<const std::string>(application.configuration.securite.portee_fichiers))) {
    repondre_octets(requete, 403, {}, "text/plain");
    return;
  }
  GFile* fichier = g_file_new_for_path(chemin.c_str());
  GError* erreur = nullptr;
  GFileInputStream* flux = g_file_read(fichier, nullptr, &erreur);
  GFileInfo* infos = flux ? g_file_input_stream_query_info(flux, G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr) : nullptr;
  if (!flux || !infos) {
    if (erreur) g_error_free(erreur);
    if (flux) g_object_unref(flux);
    g_object_unref(fichier);
    repondre_octets(requete, 404, {}, "text/plain");
    return;
  }
  char* type = g_content_type_guess(chemin.c_str(), nullptr, 0, nullptr);
  char* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  WebKitURISchemeResponse* reponse = webkit_uri_scheme_response_new(G_INPUT_STREAM(flux), g_file_info_get_size(infos));
  webkit_uri_scheme_response_set_content_type(reponse, mime ? mime : "application/octet-stream");
  // The interface's pages may also fetch these files, from their own origin only.
  SoupMessageHeaders* enTetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(enTetes, "Access-Control-Allow-Origin", "vestrio://app");
  webkit_uri_scheme_response_set_http_headers(reponse, enTetes);
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
  g_object_unref(reponse);
  g_free(mime);
  g_free(type);
  g_object_unref(infos);
  g_object_unref(flux);
  g_object_unref(fichier);
}

}  // namespace

void installer_schemas(Application& application) {
  webkit_web_context_register_uri_scheme(application.contexte, schema_interface, requete_interface, &application,
                                         nullptr);
  webkit_web_context_register_uri_scheme(application.contexte, schema_fichiers, requete_fichier, &application, nullptr);
  WebKitSecurityManager* securite = webkit_web_context_get_security_manager(application.contexte);
  for (const char* schema : {schema_interface, schema_fichiers}) {
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema);
  }
}

}  // namespace vestrio
