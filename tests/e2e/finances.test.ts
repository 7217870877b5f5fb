// The finance tabs in the real program: an expense recorded with the photo of its receipt picked in
// the real open dialog and filed in the storage; the fixed charges and the reports tabs; the entries
// file of the year saved through the real save dialog and read back by our checker; the bank
// synchronised from the service's simulated account, a movement linked to its invoice and unlinked.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { attendre, champ, dansPelvarin, texte } from "./outils/pelvarin";
import { connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";
import { fautesFec } from "../../ui/tests/controleFec";

const vestrio = dansPelvarin();
// A 1×1 PNG.
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");

const fenetreVisible = (titre: string): string | undefined => {
  try {
    return (
      execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${titre}$`], { encoding: "utf8" })
        .trim()
        .split("\n")[0] || undefined
    );
  } catch {
    return undefined;
  }
};

/**
 * Answers the GTK dialog titled `titre` with a whole path typed in its location field, until `fait`
 * holds: keys sent while the dialog is still settling can be lost, so the answer is given again
 * while the dialog stays open.
 */
async function repondreDialogue(d: WebDriver, titre: string, chemin: string, fait: () => Promise<boolean>) {
  await d.wait(async () => fenetreVisible(titre) !== undefined, 15_000, `le dialogue « ${titre} » ne s'ouvre pas`);
  await d.wait(
    async () => {
      const fenetre = fenetreVisible(titre);
      if (fenetre) {
        execFileSync("xdotool", ["windowfocus", "--sync", fenetre]);
        execFileSync("xdotool", ["key", "--clearmodifiers", titre === "Ouvrir" ? "ctrl+l" : "ctrl+a"]);
        execFileSync("xdotool", ["type", "--delay", "5", chemin]);
        execFileSync("xdotool", ["key", "Return"]);
      }
      return d.wait(fait, 5_000).then(
        () => true,
        () => false,
      );
    },
    30_000,
    `le dialogue « ${titre} » ne prend pas ${chemin}`,
  );
}

async function ouvrirOnglet(d: WebDriver, nom: string, titre = nom) {
  const direct = By.xpath(`//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)=${JSON.stringify(nom)}]`);
  const bouton = (await d.findElements(direct))[0];
  if (bouton) await bouton.click();
  else {
    await choisirDansMenu(d, By.xpath("//nav[contains(@class,'entete-onglets')]//button[normalize-space(.)='Plus']"), nom);
  }
  await d.wait(
    async () => (await d.executeScript("return document.querySelector('.page-compta h1')?.textContent.trim() ?? '';")) === titre,
    10_000,
    `« ${titre} » ne s'ouvre pas`,
  );
}

describe("les dépenses, les rapports et le FEC", () => {
  it("une dépense notée avec la photo de son ticket : la ligne et le fichier sont dans le service", async () => {
    const d = vestrio.driver;
    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=finances]`))).click();
    await ouvrirOnglet(d, "Dépenses");
    await attendre(d, "Huiles essentielles");
    await (await d.findElement(By.xpath("//main//button[normalize-space(.)='Nouvelle dépense']"))).click();
    await (await d.wait(async () => (await d.findElements(champ("Libellé")))[0], 5_000)).sendKeys("Shampoings pro (lot de 6)");
    await (await d.findElement(champ("Montant TTC (€)"))).sendKeys("54,90");
    const tva = await d.findElement(champ("Dont TVA (€)"));
    await tva.clear();
    await tva.sendKeys("9,15");
    const ticket = join(mkdtempSync(join(tmpdir(), "vestrio-ticket-")), "ticket.png");
    writeFileSync(ticket, PNG);
    await (await d.findElement(By.xpath("//*[@role='dialog']//button[normalize-space(.)='Ajouter un justificatif']"))).click();
    await repondreDialogue(
      d,
      "Ouvrir",
      ticket,
      async () => (await d.findElements(By.xpath("//*[@role='dialog']//button[normalize-space(.)='Enregistrer une copie']"))).length > 0,
    );
    await verifierAuxDeuxTailles(d, "depense-formulaire");
    await (await d.findElement(By.xpath("//*[@role='dialog']//footer//button[normalize-space(.)='Enregistrer']"))).click();
    await attendre(d, "Dépense ajoutée");
    await attendre(d, "Shampoings pro (lot de 6)");
    await verifierAuxDeuxTailles(d, "depenses");

    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const [ligne] = (await camille!.rest(
      "/rest/v1/depenses?libelle=eq.Shampoings%20pro%20(lot%20de%206)&select=montant_ttc,tva,justificatif",
    )) as { montant_ttc: number; tva: number; justificatif: string }[];
    expect([ligne.montant_ttc, ligne.tva]).toEqual([54.9, 9.15]);
    expect(ligne.justificatif).toMatch(/^e1000000-0000-4000-8000-000000000001\/justificatifs\/\d{13}\.png$/);
    const fichier = await fetch(`http://127.0.0.1:54321/storage/v1/object/authenticated/ostrel/${ligne.justificatif}`, {
      headers: { Authorization: `Bearer ${camille!.jeton}`, apikey: "sb_publishable_vestrio_local_dev" },
    });
    expect(Buffer.from(await fichier.arrayBuffer()).equals(PNG)).toBe(true);
  });

  it("la vue d'ensemble, ce qui est à recevoir, les charges fixes et les rapports s'affichent", async () => {
    const d = vestrio.driver;
    await ouvrirOnglet(d, "Vue d'ensemble");
    await attendre(d, "Détail du résultat");
    await verifierAuxDeuxTailles(d, "synthese");
    await ouvrirOnglet(d, "À recevoir");
    await d.wait(
      async () =>
        (await d.findElements(texte("Rien à recevoir pour l'instant"))).length + (await d.findElements(texte("À venir"))).length > 0,
      10_000,
      "l'onglet À recevoir ne montre rien",
    );
    await verifierAuxDeuxTailles(d, "recevoir");
    await ouvrirOnglet(d, "Charges fixes");
    await attendre(d, "Aucune charge fixe");
    await verifierAuxDeuxTailles(d, "charges");
    await ouvrirOnglet(d, "Rapports", "Rapports & URSSAF");
    await attendre(d, "Déclarations URSSAF");
    await attendre(d, "Seuils 2026");
    await verifierAuxDeuxTailles(d, "rapports");
  });

  it("le FEC de l'année s'enregistre par le vrai dialogue et notre contrôleur l'accepte", async () => {
    const d = vestrio.driver;
    await choisirDansMenu(
      d,
      By.css(".page-compta .page-actions button[aria-haspopup=menu]"),
      By.xpath("//*[@role='menuitem'][starts-with(normalize-space(.),'Fichier FEC · ')]"),
    );
    const chemin = join(mkdtempSync(join(tmpdir(), "vestrio-fec-")), "fec.txt");
    await repondreDialogue(d, "Enregistrer", chemin, async () => existsSync(chemin));
    const octets = readFileSync(chemin);
    const contenu = octets.toString("utf8");
    expect(Buffer.from(contenu, "utf8").equals(octets)).toBe(true);
    expect(fautesFec(contenu)).toEqual([]);
    const lignes = contenu
      .split("\r\n")
      .slice(1)
      .map((l) => l.split("\t"));
    expect(lignes.some((c) => c[10] === "Shampoings pro (lot de 6)" && c[4] === "628000" && c[11] === "45,75")).toBe(true);
    expect(lignes.some((c) => c[0] === "VE" && c[8] === "1001" && c[10] === "Shopify Commande #1001")).toBe(true);
    // The page has workers, so the file came from the entries file's worker, whose script the program
    // serves through its own scheme; a worker that cannot start shows an error instead of this toast.
    await d.wait(
      async () =>
        (
          await d.findElements(
            By.xpath(`//*[starts-with(normalize-space(.),'FEC ')][contains(normalize-space(.),' enregistré · ${lignes.length} lignes')]`),
          )
        ).length > 0,
      10_000,
      "le FEC enregistré n'est pas annoncé avec ses lignes",
    );
    await verifierAuxDeuxTailles(d, "fec-enregistre");

    await (await d.findElement(By.xpath("//main//button[normalize-space(.)='Envoyer au comptable']"))).click();
    await attendre(d, `${lignes.length} lignes`);
    await verifierAuxDeuxTailles(d, "envoi-comptable");
    await (await d.findElement(By.xpath("//*[@role='dialog']//header//button[@aria-label='Fermer']"))).click();
  });
});

describe("la banque", () => {
  it("la banque synchronisée, un virement lié à sa facture la marque payée, et l'annulation la remet en attente", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const aujourdhui = new Date().toISOString().slice(0, 10);
    await camille!.rest("/rest/v1/factures", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      type: "facture",
      numero: "F2026-950",
      statut: "envoyee",
      date_emission: aujourdhui,
      echeance: aujourdhui,
      client_nom: "Marie Dubois",
      lignes: [{ designation: "Coffret découverte", quantite: 1, prix_ht: 64.9, tva: 0 }],
      remise: 0,
      total_ht: 64.9,
      total_tva: 0,
      total_ttc: 64.9,
    });
    const statut = async () =>
      (
        (await camille!.rest("/rest/v1/factures?numero=eq.F2026-950&select=statut,payee_le")) as {
          statut: string;
          payee_le: string | null;
        }[]
      )[0];

    await ouvrirOnglet(d, "Banque");
    await attendre(d, "Virement Shopify");
    await (await d.findElement(By.xpath("//main//button[normalize-space(.)='Synchroniser']"))).click();
    await attendre(d, "Banque à jour", 20_000);
    await attendre(d, "VIR SEPA MARIE DUBOIS F2026-950");
    await attendre(d, "Prévision à 30 jours");
    await verifierAuxDeuxTailles(d, "banque");

    const ligne = By.xpath("//tr[.//*[normalize-space(.)='VIR SEPA MARIE DUBOIS F2026-950']]/td[1]");
    await (await d.findElement(ligne)).click();
    await attendre(d, "Factures qui correspondent");
    await attendre(d, "Montant exact");
    await verifierAuxDeuxTailles(d, "banque-mouvement");
    await (
      await d.findElement(
        By.xpath("//*[@role='dialog']//li[.//strong[starts-with(normalize-space(.),'F2026-950')]]//button[normalize-space(.)='Lier']"),
      )
    ).click();
    await attendre(d, "Facture F2026-950 payée et rapprochée");
    expect(await statut()).toEqual({ statut: "payee", payee_le: aujourdhui });

    await d.wait(
      async () => (await d.findElements(By.xpath("//tr[.//*[normalize-space(.)='Facture F2026-950']]"))).length > 0,
      10_000,
      "la ligne ne montre pas sa facture",
    );
    await (await d.findElement(ligne)).click();
    await attendre(d, "Rapproché avec");
    await (await d.findElement(By.xpath("//*[@role='dialog']//button[normalize-space(.)='Annuler le rapprochement']"))).click();
    await attendre(d, "Rapprochement annulé, F2026-950 repasse en attente");
    expect(await statut()).toEqual({ statut: "envoyee", payee_le: null });
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "le tiroir du mouvement reste ouvert");
  });
});

describe("à recevoir", () => {
  it("montre chaque facture attendue et celles payées sur la période, pas celles payées il y a deux ans", async () => {
    const d = vestrio.driver;
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    const aujourdhui = new Date().toISOString().slice(0, 10);
    const ilYaDeuxAns = `${Number(aujourdhui.slice(0, 4)) - 2}-06-20`;
    const facture = (numero: string, champs: Record<string, unknown>) => ({
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      type: "facture",
      numero,
      client_nom: "Marie Dubois",
      lignes: [{ designation: "Coffret découverte", quantite: 1, prix_ht: 40, tva: 0 }],
      remise: 0,
      total_ht: 40,
      total_tva: 0,
      total_ttc: 40,
      echeance: null,
      payee_le: null,
      ...champs,
    });
    await camille!.rest("/rest/v1/factures", "POST", [
      facture("F-ATTENDUE-960", { statut: "envoyee", date_emission: aujourdhui, echeance: aujourdhui }),
      facture("F-PAYEE-961", { statut: "payee", date_emission: aujourdhui, payee_le: aujourdhui }),
      facture("F-ANCIENNE-962", { statut: "payee", date_emission: ilYaDeuxAns, payee_le: ilYaDeuxAns }),
    ]);

    await ouvrirOnglet(d, "À recevoir");
    const carte = (titre: string) =>
      `//*[contains(concat(' ', @class, ' '), ' carte ')][.//*[starts-with(normalize-space(.),${JSON.stringify(titre)})]]`;
    await d.wait(
      async () => (await d.findElements(By.xpath(`${carte("À venir")}//*[normalize-space(.)='Facture F-ATTENDUE-960']`))).length > 0,
      15_000,
      "la facture attendue n'est pas à venir",
    );
    await attendre(d, "Facture F-PAYEE-961");
    expect(await d.findElements(By.xpath(`${carte("Reçu · ")}//*[normalize-space(.)='Facture F-PAYEE-961']`))).toHaveLength(1);
    expect(await d.findElements(texte("Facture F-ANCIENNE-962"))).toHaveLength(0);
    await verifierAuxDeuxTailles(d, "recevoir-rempli");
  });
});
