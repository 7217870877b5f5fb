// The finance page in the real program: reached from the side bar, it opens on its overview with the
// app's tabs in the header, and each tab shows its own title and content; a saved invoice opened
// from the search is downloaded as Factur-X and as XML through the real save dialog; an invoice
// saved as a template starts a new one, and made recurring it gets its first draft from the service.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { allerA, attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";
import { relireFacturX, trailerDe } from "../../ui/tests/controleFacturX";
import { validerCii } from "../../ui/tests/validationCii";
import { enregistrerSous } from "./outils/dialogues";

const ongletsEntete = (d: WebDriver): Promise<string[]> =>
  d.executeScript(
    `return [...document.querySelectorAll('${classe("entete-onglets")} ${classe("entete-onglet")}')].map((b) => b.textContent.trim());`,
  );

const ongletCourant = (d: WebDriver): Promise<string> =>
  d.executeScript(
    `return document.querySelector('${classe("entete-onglets")} ${classe("entete-onglet")}${classe("actif")}')?.textContent.trim() ?? '';`,
  );

const titrePage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta h1')?.textContent.trim() ?? '';");

const videPage = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('.page-compta .vide')?.innerText.replace(/\\s+/g, ' ').trim() ?? '';");

const ongletFenetre = (d: WebDriver): Promise<string> =>
  d.executeScript(
    "return document.querySelector('[aria-label=\"Onglets ouverts\"] [role=tab][aria-selected=true]')?.textContent.trim() ?? '';",
  );

async function ouvrirOnglet(d: WebDriver, nom: string) {
  const bouton = await d.wait(
    async () =>
      (await d.findElements(By.xpath(`//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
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
    expect(
      (await d.findElements(By.xpath("//main//*[contains(@class,'page-compta')]//button[normalize-space(.)='Nouvelle facture']"))).length,
    ).toBe(1);
  });

  // header tab, page title, primary button of the tab (none for the bank), a text of its content
  it.each([
    ["Banque", "Banque", null, "À rapprocher"],
    ["Dépenses", "Dépenses", "Nouvelle dépense", "Huiles essentielles"],
    ["Rapports", "Rapports & URSSAF", "Envoyer au comptable", "Déclarations URSSAF"],
  ])("l'onglet « %s » montre son titre et son contenu", async (onglet, titre, bouton, contenu) => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, onglet);
    await d.wait(async () => (await titrePage(d)) === titre, 5_000, `le titre « ${titre} » ne vient pas`);
    await attendre(d, contenu);
    await verifierMiseEnPage(d, `finances ${onglet}`);
    expect(await ongletFenetre(d)).toBe(onglet);
    const boutons: string[] = await d.executeScript(
      "return [...document.querySelectorAll('.page-compta button')].map((b) => " +
        "b.textContent.trim()).filter((t) => t.startsWith('Nouvelle') || t.startsWith('Nouveau') || " +
        "t === 'Envoyer au comptable');",
    );
    expect(boutons).toEqual(bouton ? [bouton] : []);
  });

  it("l'onglet rangé sous « Plus » s'ouvre depuis son menu", async () => {
    const d = vestrio.driver;
    await choisirDansMenu(d, By.xpath("//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)='Plus']"), "Charges fixes");
    await d.wait(async () => (await titrePage(d)) === "Charges fixes", 5_000, "les charges fixes ne s'ouvrent pas");
    expect(await ongletCourant(d)).toBe("Charges fixes");
    await d.wait(
      async () => (await videPage(d)).startsWith("Aucune charge fixe"),
      5_000,
      "les charges fixes ne montrent pas leur état vide",
    );
  });
});

/** Picks an entry of the open document's menu « Plus d'actions sur ce document ». */
async function actionDocument(d: WebDriver, entree: string) {
  await choisirDansMenu(d, By.xpath(`//*[@role="dialog"]//button[@aria-label="Plus d'actions sur ce document"]`), entree);
}

async function telecharger(d: WebDriver, entree: string, chemin: string, succes: string) {
  await actionDocument(d, entree);
  await enregistrerSous(d, chemin);
  await attendre(d, succes, 30_000);
  await d.wait(async () => existsSync(chemin), 10_000, `${chemin} n'est pas écrit`);
}

describe("facture électronique depuis la page finances", () => {
  it("une facture enregistrée se télécharge en Factur-X (PDF/A-3b) et en XML, le même des deux côtés", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    await camille!.rest("/rest/v1/factures", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      type: "facture",
      numero: "F2026-901",
      statut: "envoyee",
      date_emission: "2026-03-14",
      echeance: "2026-04-13",
      client_nom: "Atelier <Lune> & Cie",
      client_adresse: "3 place Bellecour, 69002 Lyon",
      client_siren: "987654324",
      categorie_operation: "biens",
      lignes: [
        { designation: "Coffret découverte", quantite: 2, prix_ht: 50, tva: 20 },
        { designation: "Savon", quantite: "1,5", prix_ht: 10, tva: 5.5 },
      ],
      remise: 0,
      total_ht: 115,
      total_tva: 20.83,
      total_ttc: 135.83,
    });

    await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const recherche = await d.wait(async () => (await d.findElements(By.css(`${classe("recherche-champ")} input`)))[0], 5_000);
    await recherche.sendKeys("F2026-901");
    await (await attendre(d, "Facture F2026-901")).click();
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[@role="dialog"]//h2[normalize-space(.)="Facture F2026-901"]'))).length > 0,
      10_000,
      "la facture ne s'ouvre pas",
    );
    await verifierMiseEnPage(d, "facture ouverte");

    const dossier = mkdtempSync(join(tmpdir(), "vestrio-facturx-e2e-"));
    const pdf = join(dossier, "facture.pdf");
    const xml = join(dossier, "facture.xml");
    await telecharger(d, "Télécharger en Factur-X", pdf, "Factur-X enregistrée (PDF + données)");
    await telecharger(d, "Télécharger le XML seul (CII)", xml, "XML de la facture enregistré");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//header//button[@aria-label="Fermer"]'))).click();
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

const dialogue = (chemin: string) => By.xpath(`//*[@role="dialog"]${chemin}`);
const boutonDialogue = (nom: string) => dialogue(`//button[normalize-space(.)=${JSON.stringify(nom)}]`);

async function cliquerDialogue(d: WebDriver, nom: string) {
  await (await d.wait(async () => (await d.findElements(boutonDialogue(nom)))[0], 10_000, `pas de bouton « ${nom} »`)).click();
}

/** Chooses the option whose text starts with `debut` in the dialog's select labelled `libelle`. */
async function choisirOption(d: WebDriver, selecteur: string, debut: string) {
  const option = await d.wait(
    async () =>
      (await d.findElements(dialogue(`//select[${selecteur}]/option[starts-with(normalize-space(.), ${JSON.stringify(debut)})]`)))[0],
    10_000,
    `pas d'option « ${debut} »`,
  );
  await option.click();
}

const titreDialogue = (d: WebDriver): Promise<string> =>
  d.executeScript("return document.querySelector('[role=dialog] h2')?.textContent.trim() ?? '';");

describe("d'un devis à la facture payée", () => {
  it("un devis fait pour un client devient une facture, son PDF s'enregistre, et payée elle sort son produit du stock", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const stock = async () =>
      Number(((await camille!.rest("/rest/v1/produits?nom=eq.Baume%20lavande%2050%20ml&select=stock")) as { stock: number }[])[0].stock);
    const avant = await stock();

    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`))).click();
    await d.wait(async () => (await titrePage(d)) === "Vue d'ensemble", 10_000, "la page finances ne s'ouvre pas");
    await choisirDansMenu(d, By.css(".page-compta .page-actions button[aria-haspopup=menu]"), "Nouveau devis");
    await d.wait(async () => (await titreDialogue(d)).startsWith("Devis D"), 10_000, "le devis ne s'ouvre pas");
    const devis = await titreDialogue(d);

    await choisirOption(d, "option[normalize-space(.)='— Saisir à la main —']", "Julie Bernard");
    await d.wait(
      async () =>
        (await (await d.findElement(dialogue("//label[span[normalize-space(.)='Nom du client']]/input"))).getAttribute("value")) ===
        "Julie Bernard",
      5_000,
    );
    await choisirOption(d, "@aria-label='Ajouter depuis le catalogue'", "Baume lavande 50 ml");
    const quantite = await d.findElement(dialogue("//input[@aria-label='Quantité, ligne 1']"));
    await quantite.clear();
    await quantite.sendKeys("2");
    for (const [largeur, hauteur] of [
      [1320, 860],
      [1040, 680],
    ]) {
      await d.manage().window().setRect({ width: largeur, height: hauteur });
      await verifierMiseEnPage(d, "devis en cours");
    }
    await cliquerDialogue(d, "Enregistrer");
    await attendre(d, "Enregistré");
    await cliquerDialogue(d, "Marquer envoyé");
    await cliquerDialogue(d, "Accepté");
    await cliquerDialogue(d, "Transformer en facture");
    await d.wait(async () => (await titreDialogue(d)).startsWith("Facture F"), 10_000, "la facture ne s'ouvre pas");
    const facture = await titreDialogue(d);
    expect(await (await d.findElement(dialogue("//label[span[normalize-space(.)='Objet']]/input"))).getAttribute("value")).toBe(
      `Devis ${devis.slice("Devis ".length)}`,
    );
    expect(await (await d.findElement(dialogue("//input[@aria-label='Désignation, ligne 1']"))).getAttribute("value")).toBe(
      "Baume lavande 50 ml",
    );
    await cliquerDialogue(d, "Enregistrer");
    await attendre(d, "Enregistré");
    await verifierMiseEnPage(d, "facture issue du devis");

    const pdf = join(mkdtempSync(join(tmpdir(), "vestrio-facture-e2e-")), "facture.pdf");
    await cliquerDialogue(d, "PDF");
    await enregistrerSous(d, pdf);
    await d.wait(async () => existsSync(pdf) && readFileSync(pdf).length > 0, 20_000, `${pdf} n'est pas écrit`);
    const texte = execFileSync("pdftotext", ["-enc", "UTF-8", pdf, "-"], { encoding: "utf8" });
    expect(texte).toContain("FACTURE");
    expect(texte).toContain(`N° ${facture.slice("Facture ".length)}`);
    expect(texte).toContain("Julie Bernard");
    expect(texte).toContain("Baume lavande 50 ml");

    await cliquerDialogue(d, "Marquer envoyée");
    await cliquerDialogue(d, "Marquer payée");
    await d.wait(
      async () => (await d.findElements(dialogue("//button[normalize-space(.)='Marquer payée']"))).length === 0,
      10_000,
      "la facture ne passe pas payée",
    );
    await d.wait(async () => (await stock()) === avant - 2, 10_000, "le stock ne descend pas");
    await verifierMiseEnPage(d, "facture payée");
    await (await d.findElement(dialogue("//header//button[@aria-label='Fermer']"))).click();

    await allerA(d, "Produits");
    await attendre(d, "Baume lavande 50 ml");
    const stockAffiche = (): Promise<string> =>
      d.executeScript(
        `
      const table = [...document.querySelectorAll("table")].find((t) => ` +
          `[...t.querySelectorAll("th")].some((th) => th.textContent.trim() === "Stock"));
      const colonne = [...table.querySelectorAll("thead th")].findIndex((th) => th.textContent.trim() === "Stock");
      const ligne = [...table.querySelectorAll("tbody tr")].find((tr) => tr.textContent.includes("Baume lavande 50 ml"));
      return ligne?.children[colonne]?.textContent.trim() ?? "";`,
      );
    await d.wait(async () => (await stockAffiche()) === String(avant - 2), 10_000, "la page Produits ne montre pas le stock descendu");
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
    const [firme] = (await camille!.rest("/rest/v1/entreprises?slug=eq.pelvarin&select=plateforme_agreee,tva_debits")) as {
      plateforme_agreee: string;
      tva_debits: boolean;
    }[];
    expect(firme).toEqual({ plateforme_agreee: "Plateforme du Rhône", tva_debits: true });
  });
});

/** Types a day into the dialog's date field labelled `libelle` as the page reads it. */
async function saisirJour(d: WebDriver, libelle: string, jour: string) {
  const champ = await d.findElement(dialogue(`//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`));
  await d.executeScript(
    `
    const [champ, jour] = arguments;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(champ, jour);
    champ.dispatchEvent(new Event("input", { bubbles: true }));`,
    champ,
    jour,
  );
}

const jourLocal = (x: Date) => `${x.getFullYear()}-${String(x.getMonth() + 1).padStart(2, "0")}-${String(x.getDate()).padStart(2, "0")}`;
const jourCourt = (x: Date) => new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "short" }).format(x);

describe("modèles et factures récurrentes", () => {
  it("une facture enregistrée comme modèle en fait une nouvelle ; rendue récurrente, son brouillon du jour est créé", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const aujourdhui = new Date();
    await camille!.rest("/rest/v1/factures", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      type: "facture",
      numero: "F2026-950",
      statut: "envoyee",
      date_emission: jourLocal(aujourdhui),
      echeance: jourLocal(new Date(aujourdhui.getTime() + 30 * 86_400_000)),
      client_nom: "Atelier Lune",
      client_email: "atelier@lune.test",
      objet: "Entretien mensuel des vitrines",
      lignes: [{ designation: "Entretien des vitrines", quantite: 1, prix_ht: 75, tva: 20 }],
      remise: 0,
      total_ht: 75,
      total_tva: 15,
      total_ttc: 90,
    });

    await d.wait(
      async () => {
        await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=ventes]`))).click();
        return (await ongletsEntete(d)).some((t) => t.startsWith("Factures"));
      },
      10_000,
      "l'appli Ventes ne s'ouvre pas",
    );
    await (
      await d.findElement(By.xpath("//nav[contains(@class,'entete-onglets')]//button[starts-with(normalize-space(.), 'Factures')]"))
    ).click();
    await d.wait(async () => (await titrePage(d)) === "Factures", 10_000, "l'onglet Factures ne s'ouvre pas");
    const ligne = By.xpath("//main//table//tr[.//*[normalize-space(.)='F2026-950']]/td[2]");
    await (await d.wait(async () => (await d.findElements(ligne))[0], 10_000, "la facture F2026-950 n'est pas dans la liste")).click();
    await d.wait(async () => (await titreDialogue(d)) === "Facture F2026-950", 10_000, "la facture ne s'ouvre pas");

    await actionDocument(d, "Enregistrer comme modèle");
    const nom = dialogue("//label[span[normalize-space(.)='Nom du modèle']]/input");
    await d.wait(async () => (await d.findElements(nom)).length > 0, 10_000, "le formulaire du modèle ne s'ouvre pas");
    expect(await (await d.findElement(nom)).getAttribute("value")).toBe("Entretien mensuel des vitrines");
    await verifierAuxDeuxTailles(d, "enregistrer comme modele");
    await (await d.findElement(By.xpath("(//*[@role='dialog'])[last()]//button[normalize-space(.)='Enregistrer']"))).click();
    await attendre(d, "Modèle enregistré");
    await (await d.findElement(dialogue("//header//button[@aria-label='Fermer']"))).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "la facture ne se ferme pas");

    await choisirDansMenu(d, By.css(".page-compta .page-actions button[aria-haspopup=menu]"), "Depuis un modèle");
    await d.wait(
      async () => (await titreDialogue(d)) === "Créer une facture depuis un modèle",
      10_000,
      "le choix du modèle ne s'ouvre pas",
    );
    await verifierAuxDeuxTailles(d, "choix du modele");
    await (await d.findElement(dialogue("//button[.//strong[normalize-space(.)='Entretien mensuel des vitrines']]"))).click();
    await d.wait(
      async () => /^Facture F\d{4}-\d{3}$/.test(await titreDialogue(d)) && (await titreDialogue(d)) !== "Facture F2026-950",
      10_000,
      "la facture neuve ne s'ouvre pas",
    );
    const neuve = await titreDialogue(d);
    expect(await (await d.findElement(dialogue("//label[span[normalize-space(.)='Nom du client']]/input"))).getAttribute("value")).toBe(
      "Atelier Lune",
    );
    expect(await (await d.findElement(dialogue("//input[@aria-label='Désignation, ligne 1']"))).getAttribute("value")).toBe(
      "Entretien des vitrines",
    );
    await cliquerDialogue(d, "Enregistrer");
    await attendre(d, "Enregistré");
    await (await d.findElement(dialogue("//header//button[@aria-label='Fermer']"))).click();
    await d.wait(
      async () =>
        (await d.findElements(By.xpath(`//main//table//*[normalize-space(.)=${JSON.stringify(neuve.slice("Facture ".length))}]`))).length >
        0,
      10_000,
      "la facture neuve n'est pas dans la liste",
    );

    await (await d.wait(async () => (await d.findElements(ligne))[0], 10_000)).click();
    await d.wait(async () => (await titreDialogue(d)) === "Facture F2026-950", 10_000, "la facture ne se rouvre pas");
    await actionDocument(d, "Rendre récurrente…");
    await d.wait(
      async () => (await d.findElements(dialogue("//label[span[normalize-space(.)='Prochaine facture le']]/input"))).length > 0,
      10_000,
      "pas de prochaine date",
    );
    await saisirJour(d, "Prochaine facture le", jourLocal(aujourdhui));
    await verifierAuxDeuxTailles(d, "facture recurrente");
    await (await d.findElement(By.xpath("(//*[@role='dialog'])[last()]//button[normalize-space(.)='Enregistrer']"))).click();
    await attendre(d, `Récurrente : la prochaine facture se crée en brouillon le ${jourCourt(aujourdhui)}`);
    await (await d.findElement(dialogue("//header//button[@aria-label='Fermer']"))).click();

    const dans = new Date(aujourdhui.getFullYear(), aujourdhui.getMonth() + 1, aujourdhui.getDate());
    await attendre(d, `Chaque mois · prochaine en brouillon le ${jourCourt(dans)}`);
    const recurrente = By.xpath("//main//table//tr[.//*[normalize-space(.)='Récurrente']]");
    await d.wait(async () => (await d.findElements(recurrente)).length === 1, 10_000, "le brouillon récurrent n'est pas dans la liste");
    expect(await (await d.findElement(recurrente)).getText()).toContain("Brouillon");
    await verifierAuxDeuxTailles(d, "factures avec recurrente");
    const brouillons = (await camille!.rest(
      "/rest/v1/factures?modele_id=not.is.null&select=statut,client_nom,date_emission,total_ttc",
    )) as { statut: string; client_nom: string; date_emission: string; total_ttc: number }[];
    expect(brouillons.map((b) => [b.statut, b.client_nom, b.date_emission, Number(b.total_ttc)])).toEqual([
      ["brouillon", "Atelier Lune", jourLocal(aujourdhui), 90],
    ]);

    await ouvrirOnglet(d, "Devis");
    await d.wait(async () => (await titrePage(d)) === "Devis", 10_000, "l'onglet Devis ne s'ouvre pas");
    await attendre(d, "Taux d'accord");
    await verifierAuxDeuxTailles(d, "devis");
  });
});
