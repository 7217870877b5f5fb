import { describe, expect, test } from "vitest";
import { applisVisibles } from "../catalogue";
import {
  appliCourante,
  aspectOnglet,
  ongletActif,
  choisirOnglet,
  cibleIntention,
  fermerOnglet,
  NAVIGATION_INITIALE,
  naviguer,
  sansPagesCachees,
  type EtatNavigation,
} from "./navigation";

const tout = () => true;
const sansCompta = (page: string) => page !== "compta";

function avecOnglets(ids: number[], actif: number): EtatNavigation {
  return { ...NAVIGATION_INITIALE, onglets: ids.map((id) => ({ id, page: `p${id}`, param: null })), actif, page: `p${actif}` };
}

describe("window tabs", () => {
  test("eleven new tabs leave the last ten, the newest active", () => {
    let etat = NAVIGATION_INITIALE;
    for (let i = 1; i <= 11; i += 1) etat = naviguer(etat, "taches", null, true, tout, 1000 + i);
    expect(etat.onglets).toHaveLength(10);
    expect(etat.onglets[0].id).toBe(1002);
    expect(etat.actif).toBe(1011);
    expect(etat.page).toBe("taches");
  });

  test("tabs opened within the same millisecond get distinct ids", () => {
    const un = naviguer(NAVIGATION_INITIALE, "taches", null, true, tout, 500);
    const deux = naviguer(un, "accueil", null, true, tout, 500);
    expect(deux.onglets.map((o) => o.id)).toEqual([1, 500, 501]);
    expect(deux.actif).toBe(501);
  });

  test.each([
    ["the only tab", [1], 1, 1, [1], 1],
    ["the active first tab", [1, 2, 3], 1, 1, [2, 3], 2],
    ["the active middle tab", [1, 2, 3], 2, 2, [1, 3], 1],
    ["a tab that is not active", [1, 2, 3], 3, 1, [2, 3], 3],
  ])("closing %s", (_cas, ids, actif, ferme, restants, nouvelActif) => {
    const etat = fermerOnglet(avecOnglets(ids, actif), ferme);
    expect(etat.onglets.map((o) => o.id)).toEqual(restants);
    expect(etat.actif).toBe(nouvelActif);
    expect(etat.page).toBe(`p${nouvelActif}`);
  });

  test("navigation replaces the active tab; a hidden page lands on accueil keeping the param", () => {
    const etat = naviguer(avecOnglets([1, 2], 2), "compta", "factures", false, sansCompta, 5);
    expect(etat.page).toBe("accueil");
    expect(etat.param).toBe("factures");
    expect(etat.onglets).toEqual([
      { id: 1, page: "p1", param: null },
      { id: 2, page: "accueil", param: "factures" },
    ]);
  });

  test("the creation page stays kept once shown, also through a tab", () => {
    const vu = naviguer(NAVIGATION_INITIALE, "creer", null, true, tout, 7);
    expect(vu.creationGardee).toBe(true);
    expect(naviguer(vu, "taches", null, false, tout, 8).creationGardee).toBe(true);
    const parOnglet = choisirOnglet(
      {
        ...NAVIGATION_INITIALE,
        onglets: [
          { id: 1, page: "accueil" },
          { id: 9, page: "creer" },
        ],
      },
      9,
    );
    expect(parOnglet).toMatchObject({ page: "creer", actif: 9, creationGardee: true });
  });
});

describe("rights taken away while pages are open", () => {
  const sansChat = (page: string) => page !== "chat";
  const ouvertes = (): EtatNavigation => ({
    ...NAVIGATION_INITIALE,
    onglets: [
      { id: 1, page: "chat", param: "salon-1" },
      { id: 2, page: "taches", param: null },
      { id: 3, page: "chat", param: null },
    ],
    actif: 1,
    page: "chat",
    param: "salon-1",
  });

  test.each([
    ["on the hidden page", 1, "accueil"],
    ["on another page", 2, "taches"],
  ])("every tab of the hidden page goes home, the current one %s", (_cas, actif, page) => {
    const debut = { ...ouvertes(), actif, page: ouvertes().onglets[actif - 1].page, param: ouvertes().onglets[actif - 1].param };
    const etat = sansPagesCachees(debut, sansChat);
    expect(etat.onglets.map((o) => [o.page, o.param])).toEqual([
      ["accueil", null],
      ["taches", null],
      ["accueil", null],
    ]);
    expect([etat.page, etat.param]).toEqual([page, null]);
  });

  test("nothing hidden keeps the very same state", () => {
    const etat = ouvertes();
    expect(sansPagesCachees(etat, tout)).toBe(etat);
  });
});

describe("intentions", () => {
  test.each([
    ["facture", { page: "compta", param: "factures" }],
    ["post", { page: "creer" }],
    ["ouvrir-devis", { page: "compta", param: "devis" }],
    ["tri-mails", { page: "mails" }],
    ["bon_commande", { page: "achats", param: "commandes" }],
    ["fournisseur", { page: "achats", param: "fournisseurs" }],
    ["creneau", { page: "temps", param: "planning" }],
    ["absence", { page: "temps", param: "conges" }],
    ["commande_inconnue", undefined],
  ])("%s", (quoi, cible) => {
    const trouvee = cibleIntention(quoi);
    expect(trouvee ? { page: trouvee.page, ...(trouvee.param ? { param: trouvee.param } : {}) } : undefined).toEqual(cible);
  });
});

describe("current app and tab labels", () => {
  const firme = { slug: "atelier", modules: null };
  test.each([
    ["compta", null, "finances"],
    ["compta", "factures", "ventes"],
    ["stats", null, "reseaux"],
    ["planning", null, "agenda"],
    ["accueil", null, "accueil"],
  ])("%s with %s is in %s", (page, param, appli) => {
    expect(appliCourante(applisVisibles({ ...firme, modules: ["compta", "posts", "stats", "planning"] }), page, param, "atelier")?.id).toBe(
      appli,
    );
  });

  test.each([
    ["compta", "factures", "Factures", "ventes"],
    ["contacts", null, "Clients", "clients"],
    ["planning", null, "Planning", "agenda"],
    ["inconnue", null, "Onglet", undefined],
    ["caisse", null, "Encaisser", "caisse"],
    ["caisse", "jour", "Aujourd'hui", "caisse"],
    ["caisse", "clotures", "Clôtures", "caisse"],
    ["temps", "conges", "Congés", "temps"],
    ["signatures", "facture-electronique", "Facture électronique", "signatures"],
    ["signatures", "une-demande", "Signatures", "signatures"],
  ])("a window tab on %s %s reads %s", (page, param, nom, appli) => {
    const aspect = aspectOnglet(page, param);
    expect(aspect.nom).toBe(nom);
    expect(aspect.appli?.id).toBe(appli);
  });

  test.each([
    ["caisse", null, ["Encaisser"]],
    ["caisse", "jour", ["Aujourd'hui"]],
    ["temps", "paie", ["Paie"]],
    ["temps", null, ["Aujourd'hui"]],
    ["signatures", "facture-electronique", ["Facture électronique"]],
    ["signatures", "d1", ["Signatures"]],
    ["compta", null, ["Vue d'ensemble"]],
  ])("on %s with %s the highlighted tabs are %j", (page, param, noms) => {
    const appli = appliCourante(applisVisibles({ ...firme, modules: ["caisse", "temps", "signatures", "compta"] }), page, param, "atelier");
    const onglets = appli?.onglets ?? [];
    expect(
      onglets.filter((t) => ongletActif(t, onglets, page, param ?? (page === "compta" ? "synthese" : null))).map((t) => t.nom),
    ).toEqual(noms);
  });
});
