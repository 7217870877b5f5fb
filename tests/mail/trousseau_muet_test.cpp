// A keyring that asks a password nobody types: a Secret Service of ours on a private session bus
// answers every call, but its prompt never completes. Writing and reading a mailbox password then
// fail after 30 s with the French text, instead of waiting for ever.

#include "mail/trousseau_mail.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vestrio {
namespace {

constexpr const char* kTrousseauMuet = "Le trousseau du système ne répond pas : déverrouille-le puis réessaie.";
constexpr const char* kCollection = "/org/freedesktop/secrets/collection/login";
// One prompt for creating, one for unlocking: each completes with its own kind of result.
constexpr const char* kInviteCreation = "/org/freedesktop/secrets/prompt/creation";
constexpr const char* kInviteDeverrouillage = "/org/freedesktop/secrets/prompt/deverrouillage";

// The order of the three interfaces matters: service, collection and prompt are taken by index, as
// interfaces[0], [1] and [2], when the objects are registered.
constexpr const char* kInterfaces =
    R"xml(<node>
 <interface name="org.freedesktop.Secret.Service">
  <method name="OpenSession"><arg type="s" direction="in"/><arg type="v" direction="in"/>)xml"
    R"xml(<arg type="v" direction="out"/><arg type="o" direction="out"/></method>
  <method name="SearchItems"><arg type="a{ss}" direction="in"/><arg type="ao" direction="out"/><arg type="ao" direction="out"/></method>
  <method name="Unlock"><arg type="ao" direction="in"/><arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
  <method name="ReadAlias"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="CreateCollection"><arg type="a{sv}" direction="in"/>)xml"
    R"xml(<arg type="s" direction="in"/><arg type="o" direction="out"/><arg type="o" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.Secret.Collection">
  <method name="CreateItem"><arg type="a{sv}" direction="in"/>)xml"
    R"xml(<arg type="(oayays)" direction="in"/><arg type="b" direction="in"/>)xml"
    R"xml(<arg type="o" direction="out"/><arg type="o" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.Secret.Prompt">
  <method name="Prompt"><arg type="s" direction="in"/></method>
  <method name="Dismiss"/>
  <signal name="Completed"><arg type="b"/><arg type="v"/></signal>
 </interface>
</node>)xml";

// One handler serves the objects of the three interfaces and picks its reply by method name.
// reponse starts out null, so a method added to kInterfaces needs its own branch here. The path
// matters for Dismiss alone, to tell the two prompts apart.
void repondre(GDBusConnection* connexion, const gchar*, const gchar* chemin, const gchar*, const gchar* methode,
              GVariant* parametres, GDBusMethodInvocation* invocation, gpointer) {
  const std::string nom = methode;
  GVariant* reponse = nullptr;
  const gchar* algorithme = nullptr;
  if (nom == "OpenSession") g_variant_get(parametres, "(&sv)", &algorithme, nullptr);
  // Other algorithms are refused with NotSupported so that the client can ask again for plain,
  // which needs no key exchange. The return is needed because an invocation is answered once.
  if (nom == "OpenSession" && g_strcmp0(algorithme, "plain") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                               "plain seulement");
    return;
  }
  if (nom == "OpenSession")
    reponse = g_variant_new("(vo)", g_variant_new_string(""), "/org/freedesktop/secrets/session/s1");
  if (nom == "SearchItems") {
    // The item goes in the second list, that of locked items, so that a reader must go through
    // Unlock and its prompt.
    const char* verrouilles[] = {"/org/freedesktop/secrets/collection/login/1"};
    reponse = g_variant_new("(@ao@ao)", g_variant_new_objv(nullptr, 0), g_variant_new_objv(verrouilles, 1));
  }
  // Nothing is unlocked yet, and a prompt path other than / tells the client to run that prompt
  // first. The creating methods below answer likewise, with / for the object that does not exist
  // yet.
  if (nom == "Unlock") reponse = g_variant_new("(@aoo)", g_variant_new_objv(nullptr, 0), kInviteDeverrouillage);
  if (nom == "ReadAlias") reponse = g_variant_new("(o)", kCollection);
  if (nom == "CreateItem" || nom == "CreateCollection") reponse = g_variant_new("(oo)", "/", kInviteCreation);
  // The prompt shows, and nobody ever answers it: it completes only when dismissed.
  if (nom == "Dismiss" || nom == "Prompt") reponse = g_variant_new("()");
  if (nom == "Dismiss") {
    // The result's type depends on the request: an object path for a creation, an array of paths
    // for an unlocking. TRUE says the prompt was dismissed.
    GVariant* resultat =
        g_strcmp0(chemin, kInviteCreation) == 0 ? g_variant_new_object_path("/") : g_variant_new_objv(nullptr, 0);
    g_dbus_connection_emit_signal(connexion, nullptr, chemin, "org.freedesktop.Secret.Prompt", "Completed",
                                  g_variant_new("(bv)", TRUE, resultat), nullptr);
  }
  g_dbus_method_invocation_return_value(invocation, reponse);
}

// The fake Secret Service, on its own connection and thread, until it is dropped.
struct TrousseauMuet {
  // Declaration order counts, as the loop is built on contexte. The thread starts in the
  // constructor body, once the bus is up.
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  GMainContext* contexte = g_main_context_new();
  GMainLoop* boucle = g_main_loop_new(contexte, FALSE);
  std::thread fil;

  TrousseauMuet() {
    // Starting the test bus also sets DBUS_SESSION_BUS_ADDRESS, which leads the code under test to
    // this bus instead of the user's own.
    g_test_dbus_up(bus);
    std::promise<void> pret;
    fil = std::thread([this, &pret] {
      // Must come before the registrations: GDBus delivers method calls in the context that was
      // the thread's default when the object was registered, and boucle runs this one.
      g_main_context_push_thread_default(contexte);
      GError* faute = nullptr;
      GDBusConnection* connexion = g_dbus_connection_new_for_address_sync(
          g_test_dbus_get_bus_address(bus),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &faute);
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterfaces, &faute);
      const GDBusInterfaceVTable table = {repondre, nullptr, nullptr, {}};
      g_dbus_connection_register_object(connexion, "/org/freedesktop/secrets", info->interfaces[0], &table, nullptr,
                                        nullptr, nullptr);
      g_dbus_connection_register_object(connexion, kCollection, info->interfaces[1], &table, nullptr, nullptr, nullptr);
      for (const char* invite : {kInviteCreation, kInviteDeverrouillage}) {
        g_dbus_connection_register_object(connexion, invite, info->interfaces[2], &table, nullptr, nullptr, nullptr);
      }
      // The name is requested after the objects are registered, so a client that finds the service
      // finds them too. pret is set after that, which releases the constructor.
      GVariant* nom = g_dbus_connection_call_sync(
          connexion, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.secrets", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &faute);
      if (nom) g_variant_unref(nom);
      pret.set_value();
      g_main_loop_run(boucle);
      g_dbus_connection_flush_sync(connexion, nullptr, nullptr);
      g_dbus_node_info_unref(info);
      g_object_unref(connexion);
      g_clear_error(&faute);
      g_main_context_pop_thread_default(contexte);
    });
    pret.get_future().wait();
  }

  ~TrousseauMuet() {
    // The loop's own thread runs the quit. If the loop has not started yet, the request waits in
    // contexte until it does, where a direct g_main_loop_quit would be lost.
    g_main_context_invoke(
        contexte,
        +[](gpointer b) {
          g_main_loop_quit(static_cast<GMainLoop*>(b));
          return G_SOURCE_REMOVE;
        },
        boucle);
    // The thread uses the loop, the context and the bus, so it must end before they are released.
    fil.join();
    g_main_loop_unref(boucle);
    g_main_context_unref(contexte);
    g_test_dbus_stop(bus);
    g_object_unref(bus);
  }
};

TEST(MailTrousseau, TrousseauQuiNeRepondPas) {
  // Must come first: its constructor puts the fake service on the session bus before the keyring
  // is used.
  TrousseauMuet trousseau;
  utiliser_trousseau_fichier_pour_tests({});
  EXPECT_EQ(ecrire_mot_de_passe("boutique:muet@exemple.fr", "secret").erreur, kTrousseauMuet);
  EXPECT_EQ(lire_mot_de_passe("boutique:muet@exemple.fr").erreur, kTrousseauMuet);
}

}  // namespace
}  // namespace vestrio
