// The dashboard and the purchasing page in the real program, against the local stand-in and its seed
// (Camille, admin of Pelvarin, whose saved board holds "Aujourd'hui" and "À faire"; a post waits for
// validation and the "Coffret de Noël" is under its alert threshold, with no usual supplier): the
// board shows the seed's figures, a key figure added and moved stays where it was put after a reload,
// and the low stock becomes a purchase order for the seed's supplier.
import { describe, expect, it } from "vitest";
import { By, Origin, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { allerA, attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";

const vestrio = dansPelvarin();

const bouton = (d: WebDriver, nom: string, dans = "") =>
  d.wait(
    async () => {
      for (const b of await d.findElements(
        By.xpath(`${dans}//button[normalize-space(.)=${JSON.stringify(nom)} or @aria-label=${JSON.stringify(nom)}]`),
      )) {
        if (await b.isDisplayed().catch(() => false)) return b;
      }
      return undefined;
    },
    10_000,
    `pas de bouton « ${nom} »`,
  );

/** The ids of the blocks on the board, in their order on screen. */
const blocs = (d: WebDriver): Promise<string[]> =>
  d.executeScript("return [...document.querySelectorAll('[data-bloc]')].map((e) => e.dataset.bloc);");

async function blocsEnregistres(): Promise<string[]> {
  const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
  const lignes = (await camille!.rest(`/rest/v1/tableaux_de_bord?select=blocs&user_id=eq.${camille!.id}`)) as { blocs: { id: string }[] }[];
  return lignes[0]?.blocs.map((b) => b.id) ?? [];
}

describe("tableau de bord", () => {
  it("après la connexion, le tableau montre les blocs enregistrés de Camille avec les chiffres de la graine", async () => {
    const d = vestrio.driver;
    await attendre(d, "Aujourd'hui", 15_000);
    await attendre(d, "Post à valider · Nouveau baume à la lavande");
    await attendre(d, "1 produit en stock bas");
    await d.wait(async () => (await blocs(d)).join() === "aujourdhui,afaire", 10_000, "les blocs enregistrés ne viennent pas");
    await verifierMiseEnPage(d, "tableau de bord");
  });

  it(
    "« Ce que je compte » ouvre, pour l'admin, le choix de ce que comptent les chiffres " + "d'argent, avec les sources de la période",
    async () => {
      const d = vestrio.driver;
      await (await bouton(d, "Ce que je compte")).click();
      await attendre(d, "Le choix vaut pour toute l'équipe, sur l'ordinateur et le téléphone, tout de suite.");
      await attendre(d, "Compter l'argent pas encore versé");
      await d.wait(
        async () => (await d.findElements(By.xpath('//*[@role="dialog"]//*[normalize-space(.)="Chargement…"]'))).length === 0,
        10_000,
        "les sources ne viennent pas",
      );
      await verifierMiseEnPage(d, "ce que compte le tableau de bord");
      await (await bouton(d, "Fermer", '//*[@role="dialog"]//footer')).click();
      await d.wait(async () => (await d.findElements(By.css('[role="dialog"]'))).length === 0, 5_000, "la fenêtre ne se ferme pas");
    },
  );

  it("un bloc « Un chiffre » ajouté puis glissé avant le premier bloc reste à sa place après un rechargement", async () => {
    const d = vestrio.driver;
    await (await bouton(d, "Personnaliser")).click();
    await (await bouton(d, "Ajouter un bloc")).click();
    const offre = await d.wait(
      async () =>
        (await d.findElements(By.xpath('//*[@role="dialog"]//strong[normalize-space(.)="Un chiffre"]/ancestor::div[1]//button')))[0],
      10_000,
      "pas d'offre « Un chiffre »",
    );
    await verifierMiseEnPage(d, "bibliothèque des blocs");
    await offre.click();
    await d.wait(async () => (await blocs(d)).length === 3, 10_000, "le bloc n'est pas ajouté");
    const [, , chiffre] = await blocs(d);
    expect(chiffre).toMatch(/^chiffre-[0-9a-z]+$/);

    const poignee = await bouton(d, "Déplacer « Un chiffre »");
    const premier = await d.findElement(By.css('[data-bloc="aujourdhui"]'));
    const boite = await premier.getRect();
    await d
      .actions({ async: true })
      .move({ origin: poignee })
      .press()
      .move({ origin: Origin.VIEWPORT, x: Math.round(boite.x + boite.width / 2), y: Math.round(boite.y + 10), duration: 200 })
      .move({ origin: Origin.VIEWPORT, x: Math.round(boite.x + boite.width / 2), y: Math.round(boite.y + 12), duration: 50 })
      .release()
      .perform();
    await d.wait(async () => (await blocs(d))[0] === chiffre, 10_000, "le bloc n'a pas bougé");
    await (await bouton(d, "Terminé")).click();
    await d.wait(async () => (await blocsEnregistres())[0] === chiffre, 10_000, "le tableau n'est pas enregistré sur le compte");

    await d.navigate().refresh();
    await d.wait(async () => (await blocs(d)).join() === [chiffre, "aujourdhui", "afaire"].join(), 20_000, "l'ordre n'est pas gardé");
    await verifierMiseEnPage(d, "tableau de bord rechargé");
  });
});

describe("achats", () => {
  it("le stock bas devient un bon de commande pour le fournisseur de la graine", async () => {
    const d = vestrio.driver;
    await allerA(d, "Bons de commande");
    await attendre(d, "7 × Coffret de Noël");
    await attendre(d, "Sans fournisseur attitré");
    await (await bouton(d, "Préparer le bon")).click();
    const fournisseur = await d.wait(
      async () => (await d.findElements(By.xpath('//*[@role="dialog"]//label[span[normalize-space(.)="Fournisseur"]]/select')))[0],
      10_000,
    );
    await verifierMiseEnPage(d, "éditeur de bon");
    await (await fournisseur.findElement(By.xpath('./option[normalize-space(.)="Huiles du Sud SARL"]'))).click();
    await (await bouton(d, "Enregistrer le brouillon")).click();
    await attendre(d, `Bon BC-${new Date().getFullYear()}-001`);
    await attendre(d, "Huiles du Sud SARL");
    await verifierMiseEnPage(d, "fiche du bon");
  });
});

describe("tableau de bord complet", () => {
  it("chaque sorte de bloc, posée sur le tableau, tient aux deux tailles de la fenêtre", async () => {
    const d = vestrio.driver;
    const camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    const tous = [
      ["aujourdhui", 6],
      ["applis", 6],
      ["raccourcis", 3],
      ["afaire", 3],
      ["ca", 2, { quoi: "ca" }],
      ["attente", 2, { quoi: "attente" }],
      ["clients", 2, { quoi: "clients" }],
      ["note", 2, { texte: "Commander les shampoings" }],
      ["courbe", 6, { periode: "mois" }],
      ["ventes", 3],
      ["stock", 3],
      ["relancer", 3],
      ["semaine", 6],
      ["taches", 3],
      ["mails", 3],
      ["activite", 3],
      ["chat", 3],
      ["posts", 3],
    ].map(([id, taille, reglages]) => ({
      id,
      type: ["ca", "attente", "clients"].includes(id as string) ? "chiffre" : id,
      taille,
      ...(reglages ? { reglages } : {}),
    }));
    await camille.rest(`/rest/v1/tableaux_de_bord?user_id=eq.${camille.id}`, "PATCH", {
      blocs: tous,
      updated_at: new Date().toISOString(),
    });
    await d.navigate().refresh();
    await d.wait(
      async () => {
        if ((await blocs(d)).length === tous.length) return true;
        const accueil = (await d.findElements(By.css('nav[aria-label="Applications"] button[data-appli="accueil"]')))[0];
        if (accueil) await accueil.click().catch(() => null);
        return false;
      },
      20_000,
      "les blocs ne viennent pas tous",
    );
    await attendre(d, "Commander les shampoings");
    for (const id of ["aujourdhui", "afaire", "courbe", "ventes", "semaine", "mails", "chat"]) {
      await d.executeScript(`document.querySelector('[data-bloc="${id}"]').scrollIntoView({ block: "start" });`);
      await verifierAuxDeuxTailles(d, `tableau de bord, bloc ${id}`);
    }
  });
});
