// The received invoices and documents pages in the real program, against the local stand-in and its
// seed (Camille, admin of Pelvarin): a Factur-X file (an official example invoice, attached by qpdf
// as recipients' tools do) dropped on the page is read with its supplier and amounts, opens in the
// drawer, is validated and marked paid; a PDF dropped on the documents page is filed and opens in
// its window; the pages and their windows keep their layout at both window sizes.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";

const vestrio = dansPelvarin();
const EXEMPLE = join(__dirname, "../../../shared/validation/en16931/exemples/CII_example1.xml");

function facturX(): Buffer {
  const sortie = join(mkdtempSync(join(tmpdir(), "vestrio-recues-")), "De Koksmaat 12115118.pdf");
  const r = spawnSync(
    "qpdf",
    [
      "--empty",
      "--add-attachment",
      EXEMPLE,
      "--key=factur-x.xml",
      "--filename=factur-x.xml",
      "--mimetype=text/xml",
      "--description=Factur-X",
      "--",
      sortie,
    ],
    { encoding: "utf8" },
  );
  if (r.status !== 0) throw new Error(`qpdf : ${r.stderr}`);
  return readFileSync(sortie);
}

async function ouvrirAppli(d: WebDriver, appli: string) {
  const choix = By.css(`nav[aria-label="Applications"] button[data-appli="${appli}"]`);
  const element = await d.wait(async () => (await d.findElements(choix))[0], 10_000, `pas d'appli ${appli}`);
  await d.executeScript("arguments[0].scrollIntoView({ block: 'nearest' });", element);
  await element.click();
}

/** Drops a file on `zone` as the web view does for a file dragged from the desktop onto the page. */
async function deposerSur(d: WebDriver, zone: unknown, octets: Buffer, nom: string, type: string) {
  await d.executeScript(
    `const octets = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
    const transfert = new DataTransfer();
    transfert.items.add(new File([octets], arguments[2], { type: arguments[3] }));
    arguments[0].dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: transfert }));
    arguments[0].dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfert }));`,
    zone,
    octets.toString("base64"),
    nom,
    type,
  );
}

const bouton = (d: WebDriver, nom: string, dans = "") =>
  d.wait(
    async () => {
      for (const b of await d.findElements(By.xpath(`${dans}//button[normalize-space(.)=${JSON.stringify(nom)}]`))) {
        if ((await b.isDisplayed().catch(() => false)) && (await b.isEnabled())) return b;
      }
      return undefined;
    },
    10_000,
    `pas de bouton « ${nom} »`,
  );

async function statutEnregistre(): Promise<string | undefined> {
  const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
  const lignes = (await camille!.rest("/rest/v1/factures_recues?select=statut,montant_ttc,fournisseur_nom&numero=eq.12115118")) as {
    statut: string;
  }[];
  return lignes[0]?.statut;
}

describe("factures reçues", () => {
  it("un Factur-X déposé sur la page est lu avec son fournisseur et ses montants, validé puis payé", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "recues");
    await attendre(d, "Aucune facture reçue pour l'instant", 15_000);
    await verifierAuxDeuxTailles(d, "recues-vide");

    const zone = await d.findElement(By.xpath('//button[.//strong[normalize-space(.)="Glisse ici les factures de tes fournisseurs"]]'));
    await deposerSur(d, zone, facturX(), "De Koksmaat 12115118.pdf", "application/pdf");
    await attendre(d, "1 facture ajoutée · 1 lue toute seule", 15_000);
    const tiroir = '//aside[@role="dialog"]';
    await d.wait(
      async () => (await d.findElements(By.xpath(`${tiroir}//h2[normalize-space(.)="De Koksmaat"]`))).length > 0,
      10_000,
      "le tiroir ne s'ouvre pas",
    );
    const valeur = async (libelle: string) =>
      (await d.findElement(By.xpath(`${tiroir}//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`))).getAttribute("value");
    expect(await valeur("Numéro")).toBe("12115118");
    expect(await valeur("Montant TTC")).toBe("250,33");
    await attendre(d, "Lignes lues (20)");
    await verifierAuxDeuxTailles(d, "recues-tiroir");

    await (await bouton(d, "Valider", tiroir)).click();
    await attendre(d, "Validée · ajoutée aux dépenses de la compta");
    await (await bouton(d, "Marquer payée", tiroir)).click();
    const payer = await bouton(d, "Payée · 250,33\u00a0€", '//div[@role="dialog"]');
    await verifierAuxDeuxTailles(d, "recues-paiement");
    await payer.click();
    await attendre(d, "1 facture marquée payée");
    await d.wait(async () => (await statutEnregistre()) === "payee", 10_000, "la facture n'est pas payée dans le service");
    // the drawer draws itself again as the payment lands: its button is looked for afresh until a click takes
    await d.wait(
      async () => {
        const [fermer] = await d.findElements(By.xpath(`${tiroir}//button[@aria-label="Fermer"]`));
        return fermer
          ? fermer.click().then(
              () => true,
              () => false,
            )
          : false;
      },
      10_000,
      "le tiroir ne se ferme pas",
    );
    await d.wait(
      async () =>
        (await d.findElements(By.xpath(`//tr[.//*[normalize-space(.)="De Koksmaat"]]//*[normalize-space(.)="Payée"]`))).length > 0,
      10_000,
      "la liste ne montre pas la facture payée",
    );
    await verifierAuxDeuxTailles(d, "recues-liste");
  });
});

describe("documents", () => {
  it("un PDF déposé sur la page est rangé dans Divers et s'ouvre dans sa fenêtre", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "documents");
    const zone = await d.wait(
      async () =>
        (
          await d.findElements(
            By.xpath(
              '//button[.//strong[normalize-space(.)="Dépose tes premiers documents ici" or ' +
                'normalize-space(.)="Glisse des fichiers ici pour les ajouter"]]',
            ),
          )
        )[0],
      15_000,
      "pas de zone de dépôt",
    );
    await verifierAuxDeuxTailles(d, "documents-avant");
    await deposerSur(d, zone, facturX(), "Kbis Pelvarin.pdf", "");
    await attendre(d, "1 document ajouté", 15_000);
    const ligne = await d.wait(
      async () => (await d.findElements(By.xpath('//tr[.//*[normalize-space(.)="Kbis Pelvarin.pdf"]]')))[0],
      10_000,
      "le document n'est pas listé",
    );
    expect(await ligne.getText()).toContain("Divers");
    await verifierAuxDeuxTailles(d, "documents-liste");
    const nom = await ligne.findElement(By.xpath('.//*[normalize-space(.)="Kbis Pelvarin.pdf"][not(*)]'));
    await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", nom);
    await nom.click();
    await d.wait(
      async () => (await d.findElements(By.xpath('//div[@role="dialog"]//h2[normalize-space(.)="Kbis Pelvarin.pdf"]'))).length > 0,
      10_000,
      "la fenêtre ne s'ouvre pas",
    );
    await verifierAuxDeuxTailles(d, "documents-fenetre");
    await (await bouton(d, "Fermer", '//div[@role="dialog"]//footer')).click();
  });
});
