// Desktop notifications reach the freedesktop notification service on the session bus; here a
// small service of the test takes that name and writes down what it is sent.
#include "banc_shell.hpp"
#include "lib/possede_glib.hpp"

#include <gtest/gtest.h>

namespace vestrio::test {
namespace {

// GDBus checks incoming calls against this description before the handler runs. The argument
// order, s u s s s and so on, is what the child indexes 0 to 4 in the handler rely on.
constexpr const char* kInterfaceNotifications = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
  </interface>
</node>)XML";

// Owns copies of the texts, because the strings read from a call point into its message and do not
// outlive it.
struct Recue {
  std::string application, titre, corps;
};

class ServiceNotifications {
 public:
  // Connects, exports the object, asks for the name, then waits. If one of these steps fails,
  // possede_ stays false and pret() reports it, so a test must check pret() first. GDBus is given
  // the addresses of recues_ and possede_, so the object must stay where it was built.
  ServiceNotifications() {
    bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus_) return;
    const Possede<GDBusNodeInfo, g_dbus_node_info_unref> noeud(
        g_dbus_node_info_new_for_xml(kInterfaceNotifications, nullptr));
    static const GDBusInterfaceVTable kTable{
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parametres,
            GDBusMethodInvocation* invocation, gpointer donnees) {
          const gchar *application, *icone, *titre, *corps;
          guint32 remplace;
          // The "&s" format borrows the string from the variant without copying; push_back below
          // makes the copies.
          g_variant_get_child(parametres, 0, "&s", &application);
          g_variant_get_child(parametres, 1, "u", &remplace);
          g_variant_get_child(parametres, 2, "&s", &icone);
          g_variant_get_child(parametres, 3, "&s", &titre);
          g_variant_get_child(parametres, 4, "&s", &corps);
          static_cast<std::vector<Recue>*>(donnees)->push_back({application, titre, corps});
          // Notify is declared with one unsigned result, so the reply is a tuple holding one.
          // Returning it also finishes the invocation, which must not be used afterwards.
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
        },
        nullptr,
        nullptr,
        {}};
    // The object is exported before the name is requested, so whoever sees the name appear finds
    // the object behind it.
    objet_ = g_dbus_connection_register_object(bus_.get(), "/org/freedesktop/Notifications", noeud->interfaces[0],
                                               &kTable, &recues_, nullptr, nullptr);
    nom_ = g_bus_own_name_on_connection(
        bus_.get(), "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer d) { *static_cast<bool*>(d) = true; }, nullptr, &possede_,
        nullptr);
    // The name is granted through a callback on the main loop, so the loop has to run here. If
    // another service holds the name, the callback does not come and the wait ends after five
    // seconds.
    attendre([this] { return possede_; }, std::chrono::seconds(5));
  }
  // An id of 0 means that step was not reached, so a null bus_ is never used here.
  ~ServiceNotifications() {
    if (nom_) g_bus_unown_name(nom_);
    if (objet_) g_dbus_connection_unregister_object(bus_.get(), objet_);
  }
  bool pret() const { return possede_; }
  const std::vector<Recue>& recues() const { return recues_; }

 private:
  ObjetG<GDBusConnection> bus_;
  guint objet_ = 0;
  guint nom_ = 0;
  bool possede_ = false;
  std::vector<Recue> recues_;
};

TEST(Notification, DeLaPageAuServiceDuBureau) {
  BancShell banc;
  ASSERT_TRUE(banc.pret()) << banc.erreur();
  ServiceNotifications service;
  ASSERT_TRUE(service.pret()) << "le nom org.freedesktop.Notifications est pris";

  auto permission = banc.script("return [Notification.permission, await Notification.requestPermission()];");
  EXPECT_EQ(permission.json, R"(["granted","granted"])");
  // Both onshow and onerror resolve the promise, so the script ends either way; delivery is proved
  // by what the service received. Awaiting it before the next call also fixes the order of the two
  // entries checked below.
  auto page = banc.script(
      "const n = new Notification('Rappel', {body: 'Rendez-vous à 14 h'});"
      " await new Promise((ok) => { n.onshow = ok; n.onerror = ok; }); return true;");
  ASSERT_TRUE(page.ok) << page.erreur;
  auto module = banc.script(
      "return await window.__VESTRIO__.invoke('plugin:notification|notify', {title: 'Résumé du matin', body: '3 "
      "tâches'});");
  ASSERT_TRUE(module.ok) << module.erreur;
  EXPECT_EQ(module.json, "null");

  // Calls arrive through the main loop, so wait for both before indexing the list.
  ASSERT_TRUE(attendre([&] { return service.recues().size() == 2; }));
  EXPECT_EQ(service.recues()[0].application, "Vestrio");
  EXPECT_EQ(service.recues()[0].titre, "Rappel");
  EXPECT_EQ(service.recues()[0].corps, "Rendez-vous à 14 h");
  EXPECT_EQ(service.recues()[1].titre, "Résumé du matin");
  EXPECT_EQ(service.recues()[1].corps, "3 tâches");
}

}  // namespace
}  // namespace vestrio::test
