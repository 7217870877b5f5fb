// The finance page in the real program: reached from the side bar, it opens on its overview with the
// app's tabs in the header, and each tab shows its own title and content; a saved invoice opened
// from the search is downloaded as Factur-X and as XML through the real save dialog.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";
import { relireFacturX, trailerDe } from "../../ui/tests/controleFacturX";
import { validerCii } from "../../ui/tests/validationCii";

const A_VENIR = "Cet onglet arrive dans une prochaine version.";

const ongletsEntete = (d: WebDriver): Promise<string[]> =>
  d.executeScript(`return [...document.querySelectorAll('${classe("entete-onglets")} ${classe("entete-onglet")}')].map((b) => b.textContent.trim());`);

const ongletCourant = (d: WebDriver): Promise<string> =>
  d.executeScript(`return document.querySelector('${classe("entete-onglets")} ${classe("entete-onglet")}${classe("actif")}')?.textContent.trim() ?? '';`);

const titrePage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta h1')?.textContent.trim() ?? '';");

const videPage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta .vide')?.innerText.replace(/\\s+/g, ' ').trim() ?? '';");

const ongletFenetre = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('[aria-label=\"Onglets ouverts\"] [role=tab][aria-selected=true]')?.textContent.trim() ?? '';");

async function ouvrirOnglet(d: WebDriver, nom: string) {
  const bouton = await d.wait(
    async () => (await d.findElements(By.xpath(`//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
    5_000,
    `pas d'onglet « ${nom} »`,
  );
  await bouton.click();
  await d.wait(async () => (await ongletCourant(d)) === nom, 5_000, `l'onglet « ${nom} » ne devient pas l'onglet courant`);
}

const vestrio = dansPelvarin();

describe("la page finances", () => {
  it("s'ouvre depuis la barre latérale sur la vue d'ensemble, avec les onglets de l'application", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`))).click();
    await d.wait(async () => (await titrePage(d)) === "Vue d'ensemble", 10_000, "la page finances ne s'ouvre pas");
    await verifierMiseEnPage(d, "finances");
    expect(await ongletsEntete(d)).toEqual(["Vue d'ensemble", "Banque", "À recevoir", "Dépenses", "Rapports", "Plus"]);
    expect(await ongletCourant(d)).toBe("Vue d'ensemble");
    expect(await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`)).getAttribute("aria-current")).toBe("page");
    await attendre(d, "Recettes et dépenses HT");
    expect(await ongletFenetre(d)).toBe("Vue d'ensemble");
    expect((await d.findElements(By.xpath("//main//*[contains(@class,'page-compta')]//button[normalize-space(.)='Nouvelle facture']"))).length).toBe(1);
  });

  // header tab, page title, primary button of the tab (none for the bank), a text of its content
  // (null: the tab is not built yet)
  it.each([
    ["Banque", "Banque", null, null],
    ["Dépenses", "Dépenses", "Nouvelle dépense", "Huiles essentielles"],
    ["Rapports", "Rapports & URSSAF", "Envoyer au comptable", "Déclarations URSSAF"],
  ])("l'onglet « %s » montre son titre et son contenu", async (onglet, titre, bouton, contenu) => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, onglet);
    await d.wait(async () => (await titrePage(d)) === titre, 5_000, `le titre « ${titre} » ne vient pas`);
    if (contenu) await attendre(d, contenu);
    await verifierMiseEnPage(d, `finances ${onglet}`);
    if (!contenu) expect(await videPage(d)).toBe(`${titre} ${A_VENIR}`);
    expect(await ongletFenetre(d)).toBe(onglet);
    const boutons: string[] = await d.executeScript(
      "return [...document.querySelectorAll('.page-compta button')].map((b) => b.textContent.trim()).filter((t) => t.startsWith('Nouvelle') || t.startsWith('Nouveau') || t === 'Envoyer au comptable');",
    );
    expect(boutons).toEqual(bouton ? [bouton] : []);
  });

  it("l'onglet rangé sous « Plus » s'ouvre depuis son menu", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.xpath("//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)='Plus']"))).click();
    await (await d.wait(async () => (await d.findElements(By.xpath("//*[@role='menuitem'][normalize-space(.)='Charges fixes']")))[0], 5_000)).click();
    await d.wait(async () => (await titrePage(d)) === "Charges fixes", 5_000, "les charges fixes ne s'ouvrent pas");
    expect(await ongletCourant(d)).toBe("Charges fixes");
    await d.wait(async () => (await videPage(d)).startsWith("Aucune charge fixe"), 5_000, "les charges fixes ne montrent pas leur état vide");
  });
});

/** Answers the open GTK save dialog: the whole path typed in its name field, then Enter. */
function repondreDialogueEnregistrer(chemin: string) {
  execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--name", "^Enregistrer$"], { timeout: 15_000 });
  execFileSync("xdotool", ["key", "--clearmodifiers", "ctrl+a"]);
  execFileSync("xdotool", ["type", "--delay", "5", chemin]);
  execFileSync("xdotool", ["key", "Return"]);
}

async function telecharger(d: WebDriver, bouton: string, chemin: string, succes: string) {
  await (await d.findElement(By.xpath(`//*[@role="dialog"]//button[normalize-space(.)=${JSON.stringify(bouton)}]`))).click();
  repondreDialogueEnregistrer(chemin);
  await attendre(d, succes, 30_000);
  await d.wait(async () => existsSync(chemin), 10_000, `${chemin} n'est pas écrit`);
}

describe("facture électronique depuis la page finances", () => {
  it("une facture enregistrée se télécharge en Factur-X (PDF/A-3b) et en XML, le même des deux côtés", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    await camille!.rest("/rest/v1/factures", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001", type: "facture", numero: "F2026-901", statut: "envoyee",
      date_emission: "2026-03-14", echeance: "2026-04-13", client_nom: "Atelier <Lune> & Cie", client_adresse: "3 place Bellecour, 69002 Lyon",
      client_siren: "987654321", categorie_operation: "biens",
      lignes: [{ designation: "Coffret découverte", quantite: 2, prix_ht: 50, tva: 20 }, { designation: "Savon", quantite: "1,5", prix_ht: 10, tva: 5.5 }],
      remise: 0, total_ht: 115, total_tva: 20.83, total_ttc: 135.83,
    });

    await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const recherche = await d.wait(async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0], 5_000);
    await recherche.sendKeys("F2026-901");
    await (await attendre(d, "Facture F2026-901")).click();
    await d.wait(async () => (await d.findElements(By.xpath('//*[@role="dialog"]//h2[normalize-space(.)="Facture F2026-901"]'))).length > 0, 10_000, "la facture ne s'ouvre pas");
    await verifierMiseEnPage(d, "facture ouverte");

    const dossier = mkdtempSync(join(tmpdir(), "vestrio-facturx-e2e-"));
    const pdf = join(dossier, "facture.pdf");
    const xml = join(dossier, "facture.xml");
    await telecharger(d, "Télécharger en Factur-X", pdf, "Factur-X enregistrée (PDF + données)");
    await telecharger(d, "Télécharger le XML seul (CII)", xml, "XML de la facture enregistré");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//footer//button[normalize-space(.)="Fermer"]'))).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la facture ne se ferme pas");

    const octets = readFileSync(pdf);
    const relu = relireFacturX(octets);
    expect(relu.qpdfSain).toBe(true);
    expect(relu.polices.length).toBeGreaterThan(0);
    expect(relu.polices.filter((p) => !p.embarquee)).toEqual([]);
    expect(relu.pieces).toEqual(["factur-x.xml"]);
    expect(relu.xml.equals(readFileSync(xml))).toBe(true);
    expect(relu.xmp).toContain("<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>");
    expect(relu.xmp).toContain('<rdf:li xml:lang="x-default">Facture F2026-901 - Atelier -Lune- &amp; Cie</rdf:li>');
    // the update's trailer chains to the invoice PDF before it, which stays whole at the start
    const debutMaj = octets.lastIndexOf("%%EOF", octets.lastIndexOf("%%EOF") - 1) + 6;
    const avant = trailerDe(octets.subarray(0, debutMaj));
    expect(relu.trailer).toMatchObject({ size: avant.size + 5, prev: avant.startxref, id: avant.id });

    const verdict = validerCii({ facture: readFileSync(xml, "utf8") }).facture;
    expect(verdict).toEqual({ schema: [], regles: [], avertissements: [] });
    expect(readFileSync(xml, "utf8")).toContain("<ram:GrandTotalAmount>135.83</ram:GrandTotalAmount>");
  });
});

describe("la page Facture électronique", () => {
  it("note la plateforme agréée et l'option TVA sur les débits dans la fiche de l'entreprise", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=signatures]`))).click();
    const onglet = By.xpath("//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)='Facture électronique']");
    await (await d.wait(async () => (await d.findElements(onglet))[0], 10_000, "pas d'onglet Facture électronique")).click();
    await attendre(d, "Ce qu'il te reste à faire");
    await verifierMiseEnPage(d, "facture électronique");

    const champ = await d.findElement(By.css('input[placeholder="Pas encore choisie"]'));
    await champ.sendKeys("  Plateforme du Rhône  ", Key.ENTER);
    await attendre(d, "Plateforme notée");
    await attendre(d, "Ta plateforme agréée");
    await (await d.findElement(By.xpath("//label[.//strong[normalize-space(.)='Option pour la TVA sur les débits']]/input"))).click();
    await attendre(d, "Option TVA sur les débits notée : elle figurera sur tes factures");

    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const [firme] = await camille!.rest("/rest/v1/entreprises?slug=eq.pelvarin&select=plateforme_agreee,tva_debits") as { plateforme_agreee: string; tva_debits: boolean }[];
    expect(firme).toEqual({ plateforme_agreee: "Plateforme du Rhône", tva_debits: true });
  });
});
