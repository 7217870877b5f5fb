import { afterEach, describe, expect, test } from "vitest";
import { APPLIS, GROUPES_APPLIS, appliDeLaPage, applisVisibles, rechercherApplis } from "./catalogue";
import { fixerDroits } from "./modules";

afterEach(() => fixerDroits(null));

describe("app of a page", () => {
  test.each([
    ["compta", "factures", "ventes"],
    ["compta", "banque", "finances"],
    ["compta", undefined, "ventes"],
    ["compta", "inconnu", "ventes"],
    ["rappels", undefined, "agenda"],
    ["sauvegarde", undefined, "reglages"],
    ["stats", "app", "reseaux"],
  ])("%s / %s → %s", (page, param, appli) => {
    expect(appliDeLaPage(page, param)?.id).toBe(appli);
  });

  test("a page of no app gives nothing", () => {
    expect(appliDeLaPage("nulle-part")).toBeUndefined();
  });
});

describe("catalogue as the member sees it", () => {
  const ids = (applis: { id: string }[]) => applis.map((a) => a.id);
  const onglets = (firme: object, appli: string) =>
    applisVisibles(firme)
      .find((a) => a.id === appli)
      ?.onglets.map((t) => t.nom);

  test("every app is in exactly one group", () => {
    expect(GROUPES_APPLIS.flatMap((g) => g.applis).sort()).toEqual(ids(APPLIS).sort());
  });

  test.each([
    ["brenmoor", ["Calendrier", "Mes posts", "Créer un post", "Statistiques", "App brenmoor. en direct", "Styles de posts"]],
    ["pelvarin", ["Calendrier", "Mes posts", "Créer un post", "Statistiques", "Styles de posts"]],
    ["atelier", ["Calendrier", "Mes posts", "Statistiques"]],
  ])("social tabs in %s", (slug, attendu) => {
    expect(onglets({ slug }, "reseaux")).toEqual(attendu);
  });

  test("maker-only finance tab only in the maker's firm", () => {
    expect(onglets({ slug: "brenmoor" }, "finances")).toContain("Projections Brenmoor+");
    expect(onglets({ slug: "atelier" }, "finances")).not.toContain("Projections Brenmoor+");
  });

  test("a member without rights keeps only the apps of pages outside modules", () => {
    fixerDroits([]);
    expect(ids(applisVisibles({ slug: "atelier" }))).toEqual(["accueil", "equipe", "reglages"]);
  });

  test("apps left without tabs are dropped, partial apps keep their visible tabs", () => {
    fixerDroits(["planning"]);
    const visibles = applisVisibles({ slug: "pelvarin" });
    expect(ids(visibles)).toEqual(["accueil", "agenda", "equipe", "reglages"]);
    expect(visibles[1].onglets.map((t) => t.id)).toEqual(["planning"]);
  });
});

describe("launcher search", () => {
  test.each([
    ["reglages", ["reglages"]],
    ["congés", ["temps"]],
    ["CONGES", ["temps"]],
    ["factures", ["ventes", "recues"]],
    ["zzz", []],
  ])("%s", (texte, attendu) => {
    expect(rechercherApplis(APPLIS, texte).map((a) => a.id)).toEqual(attendu);
  });
});
