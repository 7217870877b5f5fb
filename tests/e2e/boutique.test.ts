// The online shop in the real program, as Pelvarin's admin: the shop's link and its key typed in the
// "Boutique Shopify" dialog of the connections page, the shop connected and then synchronised from its
// dialog, and the statistics' shop view showing the sales that the connection imported, its figures
// checked against the rows stored, read back through the service role.
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { boutonDuPied, boutonsDuPied, carte, dialogue, fermer } from "./outils/connexions";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { champ, dansPelvarin, ouvrirAppli, ouvrirOnglet, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const vestrio = dansPelvarin();
const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const LIEN = "https://pelvarin.myshopify.com";
const JETON = "shpat_e2eBoutiquePelvarin2026";
const COMPTE = `Pelvarin · ${LIEN}`;

interface VenteStockee {
  id: string;
  date: string;
  brut: number | string;
  details: { commande?: string; rembourse?: number | string } | null;
}

/** The firm's shop sales as stored, the latest first. */
const ventesDeLaBoutique = async () =>
  (await commeService(
    `/rest/v1/ventes?entreprise_id=eq.${PELVARIN}&source=eq.shopify&select=id,date,brut,details&order=date.desc`,
  )) as VenteStockee[];

/** The day of an instant in the firm's time zone, as the statistics count it ("2026-12-16"). */
const jourDeParis = (instant: string) => new Intl.DateTimeFormat("en-CA", { timeZone: "Europe/Paris" }).format(new Date(instant));

/** The days of the view's "30 j" period, from 29 days ago to today, on this computer's calendar. */
function trenteJours(): { debut: string; fin: string } {
  const iso = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  const debut = new Date();
  debut.setDate(debut.getDate() - 29);
  return { debut: iso(debut), fin: iso(new Date()) };
}

/** "1 234,50 €" or "12" as a number. */
const nombreAffiche = (texte: string) => Number(texte.replace(/[^\d,-]/g, "").replace(",", "."));

/** The key figures of the page on screen, by their label, read in one go as the page re-renders. */
const chiffres = (d: WebDriver): Promise<Record<string, string>> =>
  d.executeScript(`
  const lus = {};
  for (const s of document.querySelectorAll(".stat")) {
    const label = s.querySelector(".stat-label"), valeur = s.querySelector(".stat-valeur");
    if (label && valeur) lus[label.textContent.trim()] = valeur.textContent.trim();
  }
  return lus;`);

/** The heading and text of the dialog's result, or "" while it has none (nothing asked yet, or waiting). */
const resultat = (d: WebDriver): Promise<string> =>
  d.executeScript(`
  const p = document.querySelector('[role="dialog"] [aria-label="Progression"]');
  return p ? [...p.querySelectorAll("strong, p")].map((e) => e.textContent.replace(/\\s+/g, " ").trim()).join(" ") : "";`);

/** Waits for the dialog's result after `quoi` was asked. */
const attendreResultat = (d: WebDriver, quoi: string) =>
  d.wait(async () => (await resultat(d)) || undefined, 20_000, `${quoi} ne finit pas`);

describe("la boutique en ligne", () => {
  it("se branche avec son lien et sa clé, se synchronise, et ses ventes arrivent dans les statistiques", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "connexions", "Connexions");
    await (await carte(d, "Boutique Shopify")).click();
    let fiche = await dialogue(d, "Boutique Shopify");
    expect(await fiche.getText()).toContain("Pas branché");

    // The link as the user knows it, the shop found from it, then the key section and its token.
    await (await d.findElement(champ("Lien de ta boutique"))).sendKeys("pelvarin.myshopify.com/products/baume");
    const apercu = await visible(d, By.xpath('//div[@role="dialog"]//p[strong[normalize-space(.)="Pelvarin"]]'), "l'aperçu de la boutique");
    expect(await apercu.getText()).toMatch(/^Pelvarin \d+ articles publiés · pelvarin\.myshopify\.com$/);
    const publies = Number((await apercu.getText()).match(/(\d+) articles/)![1]);
    await (await fiche.findElement(By.css('input[type="checkbox"]'))).click();
    const connecter = await boutonDuPied(fiche, "Connecter");
    expect(await connecter.isEnabled()).toBe(false);
    await (await d.findElement(champ("Jeton de l'API Admin"))).sendKeys(JETON);
    await d.wait(async () => connecter.isEnabled(), 5_000, "« Connecter » reste grisé avec le lien et le jeton");
    await connecter.click();

    const connecte = await attendreResultat(d, "la connexion");
    expect(connecte).toBe(
      `C'est connecté ${COMPTE} · ${publies} articles dans Produits & stock, avec les commandes, les clients et le stock exact.`,
    );
    const produits = (await commeService(`/rest/v1/produits?entreprise_id=eq.${PELVARIN}&source=eq.shopify&select=id`)) as unknown[];
    expect(produits.length).toBe(publies);
    const connexion = (await commeService(
      `/rest/v1/connexions?entreprise_id=eq.${PELVARIN}&type=eq.shopify&select=etat,compte,avec_cle`,
    )) as unknown[];
    expect(connexion).toEqual([{ etat: "connecte", compte: COMPTE, avec_cle: true }]);
    await fermer(d, fiche);

    // Opened again, the dialog shows the shop connected with its key, and synchronises it.
    const tuile = await carte(d, "Boutique Shopify");
    await d.wait(async () => (await tuile.getText()).includes("Branché"), 10_000, "la boutique n'est pas marquée branchée");
    await tuile.click();
    fiche = await dialogue(d, "Boutique Shopify");
    await d.wait(async () => (await fiche.getText()).includes(`${COMPTE} · à jour`), 10_000, "la fiche ne montre pas la boutique branchée");
    expect(await fiche.getText()).toContain("Branché");
    expect(await boutonsDuPied(fiche)).toEqual(["Débrancher", "Fermer", "Synchroniser maintenant"]);
    const avant = (await ventesDeLaBoutique()).length;
    await (await boutonDuPied(fiche, "Synchroniser maintenant")).click();
    const synchro = await attendreResultat(d, "la synchronisation");
    expect((await ventesDeLaBoutique()).length, "the orders already there are not stored twice").toBe(avant);
    // every article, customer and order read from the shop is checked against the stored rows
    const verifiees = Number(synchro.match(/^C'est connecté À jour : (\d+) lignes vérifiées\.$/)?.[1]);
    const importees = (await ventesDeLaBoutique()).filter((v) => v.id.startsWith(`shopify:${PELVARIN}:`)).length;
    expect(verifiees, synchro).toBeGreaterThanOrEqual(publies + importees);
    await verifierAuxDeuxTailles(d, "boutique fiche synchronisée");
    await fermer(d, fiche);

    // What the view must show over its default period: the shop's orders of the last 30 days, each
    // counted for what the customer paid less what was refunded.
    const ventes = await ventesDeLaBoutique();
    expect(ventes.filter((v) => v.id.startsWith(`shopify:${PELVARIN}:`)).length).toBeGreaterThan(0);
    const { debut, fin } = trenteJours();
    const periode = ventes.filter((v) => jourDeParis(v.date) >= debut && jourDeParis(v.date) <= fin);
    expect(periode.length).toBeGreaterThan(0);
    const ca = Math.round(periode.reduce((s, v) => s + Number(v.brut) - Number(v.details?.rembourse ?? 0), 0) * 100) / 100;
    const attendus = { "Chiffre d'affaires": ca, Commandes: periode.length };

    await ouvrirOnglet(d, "ventes", "Statistiques", "Boutique en ligne");
    await visible(
      d,
      By.xpath(`//header[contains(@class,"page-tete")]//*[normalize-space(.)=${JSON.stringify(`${COMPTE} · synchronisée chaque heure`)}]`),
      "la boutique branchée sous le titre",
    );
    const trente = await visible(d, By.xpath('//*[@role="tablist"]/button[normalize-space(.)="30 j"]'), "la période « 30 j »");
    expect(await trente.getAttribute("aria-selected")).toBe("true");
    const lus = async () => {
      const c = await chiffres(d);
      return { "Chiffre d'affaires": nombreAffiche(c["Chiffre d'affaires"] ?? ""), Commandes: nombreAffiche(c.Commandes ?? "") };
    };
    await d.wait(async () => JSON.stringify(await lus()) === JSON.stringify(attendus), 15_000).catch(() => undefined);
    expect(await lus()).toEqual(attendus);
    const derniere = periode[0].details?.commande;
    expect(derniere).toMatch(/^#\d+$/);
    await visible(
      d,
      By.xpath(
        `//section[.//h3[starts-with(normalize-space(.), "Commandes de la période")]]//td[contains(normalize-space(.), ` +
          `${JSON.stringify(derniere)})]`,
      ),
      `la dernière commande ${derniere}`,
    );
    await verifierAuxDeuxTailles(d, "boutique statistiques");
  });
});
