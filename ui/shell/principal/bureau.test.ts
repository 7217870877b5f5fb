// The desktop-notification rule: asked permission, shown once per notification, never while the
// user looks at the window; every failure of the shell's module is silent.
import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont, type Appel } from "../../tests/pontFactice";
import { notifierBureau, notifierNotification } from "./bureau";
import { CLE_RAPPELS_VUS, lireVus } from "./rappels";

const envoyees = (appels: Appel[]) =>
  appels.filter((a) => a.nom === "plugin:notification|notify").map((a) => (a.args as { options: { title: string; body: string } }).options);

function regarder(visible: boolean, focus: boolean) {
  vi.spyOn(document, "visibilityState", "get").mockReturnValue(visible ? "visible" : "hidden");
  vi.spyOn(document, "hasFocus").mockReturnValue(focus);
}

afterEach(() => {
  retirerPont();
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("notifierBureau", () => {
  test.each<[string, (a: Appel) => unknown, string[], boolean]>([
    ["granted already", (a) => (a.nom.endsWith("is_permission_granted") ? true : null), ["is_permission_granted", "notify"], true],
    [
      "granted when asked",
      (a) => (a.nom.endsWith("is_permission_granted") ? false : a.nom.endsWith("request_permission") ? "granted" : null),
      ["is_permission_granted", "request_permission", "notify"],
      true,
    ],
    [
      "refused when asked",
      (a) => (a.nom.endsWith("is_permission_granted") ? false : a.nom.endsWith("request_permission") ? "denied" : null),
      ["is_permission_granted", "request_permission"],
      false,
    ],
    [
      "a module that fails",
      () => {
        throw "module absent";
      },
      ["is_permission_granted"],
      false,
    ],
    [
      "a refused sending",
      (a) => {
        if (a.nom.endsWith("notify")) throw "refusé";
        return true;
      },
      ["is_permission_granted", "notify"],
      true,
    ],
  ])("permission %s", async (_cas, repondre, appels, envoi) => {
    const pont = installerPontFactice(repondre);
    await expect(notifierBureau("Essai · Bientôt", "Point à 10:00")).resolves.toBeUndefined();
    expect(pont.appels.map((a) => a.nom.replace("plugin:notification|", ""))).toEqual(appels);
    expect(envoyees(pont.appels)).toEqual(envoi ? [{ title: "Essai · Bientôt", body: "Point à 10:00" }] : []);
  });
});

describe("notifierNotification", () => {
  test.each<[string, boolean, boolean, boolean, boolean, boolean]>([
    // case, read, window visible, window focused, then: recorded, sent
    ["unread, window in the background", false, false, false, true, true],
    ["unread, window shown but not focused", false, true, false, true, true],
    ["unread, window in front", false, true, true, true, false],
    ["already read", true, false, false, false, false],
  ])("%s", async (_cas, lue, visible, focus, notee, envoi) => {
    regarder(visible, focus);
    const pont = installerPontFactice(() => true);
    notifierNotification({ id: "n1", titre: "Facture payée", corps: "FA-12", lue });
    await new Promise((ok) => setTimeout(ok, 10));
    expect(envoyees(pont.appels)).toEqual(envoi ? [{ title: "Facture payée", body: "FA-12" }] : []);
    expect("notif:n1" in lireVus()).toBe(notee);
  });

  test("shown once: the bell and the reminder pass seeing the same notification send it once, as another window would", async () => {
    regarder(false, false);
    const pont = installerPontFactice(() => true);
    localStorage.setItem(CLE_RAPPELS_VUS, JSON.stringify({ "notif:n0": Date.now() }));
    for (const id of ["n1", "n1", "n0"]) notifierNotification({ id, titre: `Mention ${id}`, corps: null, lue: false });
    await new Promise((ok) => setTimeout(ok, 10));
    expect(envoyees(pont.appels)).toEqual([{ title: "Mention n1", body: "" }]);
  });
});
