// The staff pages in the real program, against the local stand-in: Camille clocks in and out and
// reads her day; she plans a slot last week, copies that week onto this one and sees Lucas's
// request on the team's leave calendar; she files an expense note with its receipt through the
// real file dialog; a note that Lucas filed through the service with his own receipt is validated
// by her, the admin, then shows as owed to him among the reimbursements, and the month's expenses
// are exported as a ZIP that unzip and Python's zipfile read back whole.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { ADRESSE, CLE, commeService, connecter, MOT_DE_PASSE_GRAINES } from "./outils/service";
import { choisirFichier, enregistrerSous } from "./outils/dialogues";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const CAMILLE = "a1000000-0000-4000-8000-000000000001";
const LUCAS = "a1000000-0000-4000-8000-000000000002";
// A 1×1 PNG.
const PNG = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==", "base64");
const dossier = mkdtempSync(join(tmpdir(), "vestrio-personnel-e2e-"));

const vestrio = dansPelvarin();

const bouton = (d: WebDriver, nom: string, dans = "") =>
  d.wait(
    async () => {
      for (const b of await d.findElements(By.xpath(`${dans}//button[normalize-space(.)=${JSON.stringify(nom)}]`))) {
        if (await b.isDisplayed().catch(() => false)) return b;
      }
      return undefined;
    },
    10_000,
    `pas de bouton « ${nom} »`,
  );

const saisir = async (d: WebDriver, libelle: string, valeur: string) => {
  const champ = await d.findElement(By.xpath(`//*[@role="dialog"]//label[.//*[normalize-space(.)=${JSON.stringify(libelle)}]]//input`));
  await champ.clear();
  await champ.sendKeys(valeur);
};

async function ouvrirAppli(d: WebDriver, appli: string, titre: string) {
  await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=${appli}]`))).click();
  await d.wait(
    async () =>
      (await d.findElements(By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(titre)}]`))).length >
      0,
    10_000,
    `la page ${titre} ne s'ouvre pas`,
  );
}

const fermerTiroir = async (d: WebDriver) => {
  await (await d.findElement(By.xpath('//*[@role="dialog"]//button[@aria-label="Fermer"]'))).click();
  await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "le tiroir ne se ferme pas");
};

describe("personnel", () => {
  it("pointer l'arrivée puis le départ, à l'heure du serveur, et voir la journée", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "temps", "Aujourd'hui");
    await attendre(d, "Mon pointage");
    await attendre(d, "Pas arrivé");
    await attendre(d, "Ma semaine");
    await verifierAuxDeuxTailles(d, "temps, pas arrivé");
    await (await bouton(d, "J'arrive")).click();
    await d.wait(
      async () =>
        (await d.findElements(By.xpath('//*[contains(@class,"toast")][starts-with(normalize-space(.),"Pointé : arrivée à")]'))).length > 0,
      10_000,
      "l'arrivée n'est pas annoncée",
    );
    await attendre(d, "Au travail");
    await (await bouton(d, "Je pars")).click();
    await attendre(d, "Journée finie");
    const lignes = (await commeService(`/rest/v1/temps_pointages?user_id=eq.${CAMILLE}&select=type,source,quand&order=quand`)) as {
      type: string;
      source: string;
      quand: string;
    }[];
    expect(lignes.map((l) => [l.type, l.source])).toEqual([
      ["arrivee", "ordinateur"],
      ["depart", "ordinateur"],
    ]);
    expect(Math.abs(Date.parse(lignes[0].quand) - Date.now())).toBeLessThan(120_000);
    await verifierAuxDeuxTailles(d, "temps, journée finie");

    const jour = await d.wait(
      async () => {
        for (const e of await d.findElements(By.xpath(`//main//tbody//*[normalize-space(text())="Aujourd'hui"]`))) {
          if (await e.isDisplayed().catch(() => false)) return e;
        }
        return undefined;
      },
      10_000,
      "la journée d'aujourd'hui n'est pas listée",
    );
    await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", jour);
    await jour.click();
    await attendre(d, "Pointages");
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[@role="dialog"]//*[normalize-space(.)="Pointé sur l\'ordinateur"]'))).length === 2,
      10_000,
      "le tiroir ne liste pas les deux pointages",
    );
    expect(await (await d.findElement(By.css("[role=dialog]"))).getText()).toContain("Corriger l'heure");
    await verifierAuxDeuxTailles(d, "temps, tiroir de la journée");
    await fermerTiroir(d);
  });

  it("les onglets des congés et des éléments de paie s'ouvrent avec le mois en cours", async () => {
    const d = vestrio.driver;
    await (await bouton(d, "Congés")).click();
    await attendre(d, "Soldes de congés payés");
    await verifierAuxDeuxTailles(d, "temps, congés");
    await (await bouton(d, "Poser une absence")).click();
    await attendre(d, "Décompté");
    await verifierAuxDeuxTailles(d, "temps, poser une absence");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[@aria-label="Fermer"]'))).click();
    await (await bouton(d, "Paie")).click();
    await attendre(d, "Vestrio ne calcule pas la paie : ces éléments sont pour ton comptable.");
    await attendre(d, "Camille Rivière");
    await verifierAuxDeuxTailles(d, "temps, éléments de paie");
  });

  it("remplir un créneau la semaine d'avant, la copier sur cette semaine et voir les heures prévues", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "temps", "Aujourd'hui");
    await (await bouton(d, "Planning", `//nav[@aria-label="Onglets de l'application"]`)).click();
    await attendre(d, "Prévu pour l'équipe");
    await (await d.findElement(By.xpath('//button[@aria-label="Semaine précédente"]'))).click();
    const lundi = new Date();
    lundi.setDate(lundi.getDate() - ((lundi.getDay() + 6) % 7) - 7);
    const jourAvant = lundi.toLocaleDateString("sv-SE");
    const ajout = await d.wait(
      async () =>
        (
          await d.findElements(
            By.xpath(`//tr[.//strong[normalize-space(.)="Camille Rivière"]]//button[starts-with(@aria-label,"Ajouter un créneau")]`),
          )
        )[0],
      10_000,
      "pas de « + » pour Camille",
    );
    await ajout.click();
    await attendre(d, "Ajouter un créneau");
    await saisir(d, "Début", "08:30");
    await saisir(d, "Fin", "17:00");
    await saisir(d, "Pause (min)", "30");
    await attendre(d, "Temps de travail prévu : 8 h.");
    await verifierAuxDeuxTailles(d, "temps, ajouter un créneau");
    await (await bouton(d, "Enregistrer", '//*[@role="dialog"]')).click();
    await attendre(d, "Créneau ajouté");
    await attendre(d, "08:30–17:00");
    await (await bouton(d, "Cette semaine")).click();
    await (await bouton(d, "Copier la semaine d'avant")).click();
    await attendre(d, "1 créneau copié");
    await attendre(d, "08:30–17:00");
    const ligne = await d.findElement(By.xpath(`//tr[.//strong[normalize-space(.)="Camille Rivière"]]`));
    await d.wait(async () => (await ligne.getText()).includes("8 h · "), 10_000, "la semaine de Camille ne compte pas 8 h prévues");
    const creneaux = (await commeService(
      `/rest/v1/temps_creneaux?user_id=eq.${CAMILLE}&select=jour,debut,fin,pause_min&order=jour`,
    )) as Record<string, unknown>[];
    const jourCopie = new Date(lundi);
    jourCopie.setDate(jourCopie.getDate() + 7);
    expect(creneaux).toEqual([
      { jour: jourAvant, debut: "08:30:00", fin: "17:00:00", pause_min: 30 },
      { jour: jourCopie.toLocaleDateString("sv-SE"), debut: "08:30:00", fin: "17:00:00", pause_min: 30 },
    ]);
    await verifierAuxDeuxTailles(d, "temps, planning des horaires");

    const aujourdhui = new Date().toLocaleDateString("sv-SE");
    await commeService("/rest/v1/temps_absences", "POST", {
      entreprise_id: PELVARIN,
      user_id: LUCAS,
      type: "cp",
      debut: aujourdhui,
      fin: aujourdhui,
      jours: 1,
      statut: "en_attente",
    });
    await (await bouton(d, "Congés", `//nav[@aria-label="Onglets de l'application"]`)).click();
    await attendre(d, "Calendrier de l'équipe");
    await attendre(d, "CP · à valider");
    await verifierAuxDeuxTailles(d, "temps, calendrier de l'équipe");
  });

  it("déposer une note de frais avec son ticket par le vrai dialogue", async () => {
    const d = vestrio.driver;
    const ticket = join(dossier, "ticket-dejeuner.png");
    writeFileSync(ticket, PNG);
    await ouvrirAppli(d, "frais", "Notes de frais");
    await attendre(d, "Aucune note de frais");
    await (await bouton(d, "Nouvelle note")).click();
    await attendre(d, "Nouvelle note de frais");
    await (await bouton(d, "Joindre le ticket")).click();
    await choisirFichier(d, ticket);
    await bouton(d, "Remplacer");
    await saisir(d, "Montant TTC (€)", "12,50");
    await saisir(d, "Dont TVA (€)", "2,50");
    await saisir(d, "Motif", "Déjeuner client");
    await verifierAuxDeuxTailles(d, "frais, nouvelle note");
    await (await bouton(d, "Envoyer pour validation")).click();
    await attendre(d, "Note envoyée pour validation");
    const notes = (await commeService(
      `/rest/v1/notes_frais?user_id=eq.${CAMILLE}&select=statut,montant_ttc,tva,justificatif,envoyee_le`,
    )) as Record<string, unknown>[];
    expect(notes).toHaveLength(1);
    expect(notes[0]).toMatchObject({ statut: "envoyee", montant_ttc: 12.5, tva: 2.5 });
    expect(String(notes[0].justificatif)).toMatch(new RegExp(`^${PELVARIN}/frais/${CAMILLE}/\\d+\\.png$`));
    await attendre(d, "Déjeuner client");
    await verifierAuxDeuxTailles(d, "frais, mes notes");
  });

  it("valider en admin la note d'un membre, puis exporter le mois en ZIP avec son ticket", async () => {
    const d = vestrio.driver;
    await commeService(`/rest/v1/membres?entreprise_id=eq.${PELVARIN}&user_id=eq.${LUCAS}`, "PATCH", {
      droits: ["planning", "taches", "chat", "frais"],
    });
    const lucas = await connecter("lucas@pelvarin.test", MOT_DE_PASSE_GRAINES);
    if (!lucas) throw new Error("Lucas ne se connecte pas");
    const chemin = `${PELVARIN}/frais/${LUCAS}/1780000000000.png`;
    const depot = await fetch(`${ADRESSE}/storage/v1/object/ostrel/${chemin}`, {
      method: "POST",
      headers: { apikey: CLE, authorization: `Bearer ${lucas.jeton}`, "content-type": "image/png" },
      body: PNG,
    });
    expect(depot.status, await depot.clone().text()).toBe(200);
    const aujourdhui = new Date().toLocaleDateString("sv-SE");
    await lucas.rest("/rest/v1/notes_frais", "POST", {
      entreprise_id: PELVARIN,
      type: "depense",
      date: aujourdhui,
      categorie: "transport",
      motif: "Taxi gare",
      marchand: "G7",
      montant_ttc: 23.4,
      tva: 2.13,
      justificatif: chemin,
      statut: "envoyee",
    });

    await (await bouton(d, "À valider")).click();
    await (await attendre(d, "Taxi gare", 15_000)).click();
    await attendre(d, "Montant TTC");
    await verifierAuxDeuxTailles(d, "frais, tiroir à valider");
    await (await bouton(d, "Valider")).click();
    await attendre(d, "Note validée : elle est dans la compta");
    const [validee] = (await commeService(`/rest/v1/notes_frais?user_id=eq.${LUCAS}&select=statut,traitee_par,depense_id`)) as Record<
      string,
      unknown
    >[];
    expect(validee).toMatchObject({ statut: "validee", traitee_par: CAMILLE });
    expect(validee.depense_id).toBeTruthy();
    await fermerTiroir(d);

    await (await bouton(d, "Remboursements")).click();
    await attendre(d, "À rembourser par personne");
    const depuis = new Date().toLocaleDateString("fr-FR", { day: "numeric", month: "short" });
    const ligne = await attendre(d, `1 note validée · depuis le ${depuis}`);
    const carte = await ligne.findElement(By.xpath("ancestor::li"));
    const gras = await Promise.all((await carte.findElements(By.css("strong"))).map(async (e) => (await e.getText()).replace(/\s+/g, " ")));
    expect(gras).toEqual(["Lucas Martin", "23,40 €"]);
    expect(await carte.findElements(By.xpath('.//button[normalize-space(.)="Rembourser"]'))).toHaveLength(1);
    await verifierAuxDeuxTailles(d, "frais, à rembourser par personne");
    await (await bouton(d, "Export du mois")).click();
    await attendre(d, "Export pour le comptable");
    await verifierAuxDeuxTailles(d, "frais, export du mois");
    const archive = join(dossier, "export.zip");
    await (await bouton(d, "Exporter", '//*[@role="dialog"]')).click();
    await enregistrerSous(d, archive);
    await attendre(d, "Export prêt : 1 notes, 1 ticket", 20_000);
    await d.wait(async () => existsSync(archive), 10_000, "l'archive n'est pas écrite");
    execFileSync("unzip", ["-tqq", archive]);
    const lu = JSON.parse(
      execFileSync("python3", [resolve(process.cwd(), "../sauvegarde/lire_zip.py"), archive], { encoding: "utf8" }),
    ) as {
      mauvaise: string | null;
      entrees: { nom: string; sha256: string; texte: string | null; crc: number; crc_calcule: number }[];
    };
    expect(lu.mauvaise).toBeNull();
    const mois = aujourdhui.slice(0, 7);
    const ticket = `tickets/${aujourdhui}_lucas-martin_23,4_1.png`;
    expect(lu.entrees.map((e) => e.nom)).toEqual([`notes-de-frais-pelvarin-${mois}.csv`, ticket]);
    expect(lu.entrees[1].sha256).toBe(createHash("sha256").update(PNG).digest("hex"));
    expect(lu.entrees.every((e) => e.crc === e.crc_calcule)).toBe(true);
    expect(lu.entrees[0].texte).toContain(`"Taxi gare";"";"G7";"";"";"";"23,4";"2,13";"21,27";"Validée · à rembourser"`);
    expect(lu.entrees[0].texte).toContain(`"${ticket}"`);
  });
});
