// The signatures page in the real program, against the local stand-in: requests filed with the
// service's own key (as the hosted side files them) are listed with their figures; a signed one's
// evidence is saved through the real save dialog as a PDF with every font embedded; a refused one is
// deleted after the native confirmation, its stored document with it; the request form keeps its
// send disabled under its notice.
import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { classe, verifierMiseEnPage } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { ADRESSE } from "./outils/service";
import { confirmerDialogue, enregistrerSous } from "./outils/dialogues";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const CAMILLE = "a1000000-0000-4000-8000-000000000001";
// The stand-in's development service key: requests are created by the service, not by members.
const CLE_SERVICE_LOCALE = "sb_secret_vestrio_local_dev";
const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
const EMPREINTE = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

const SIGNEE = "5e100000-0000-4000-8000-000000000001";
const OUVERTE = "5e100000-0000-4000-8000-000000000002";
const REFUSEE = "5e100000-0000-4000-8000-000000000003";
const EXPIREE = "5e100000-0000-4000-8000-000000000004";
const DOCUMENT_REFUSE = `${PELVARIN}/signatures/${REFUSEE}/devis.pdf`;

const vestrio = dansPelvarin();

async function service(chemin: string, init: RequestInit = {}): Promise<Response> {
  return fetch(`${ADRESSE}${chemin}`, { ...init, headers: { apikey: CLE_SERVICE_LOCALE, ...init.headers } });
}

async function deposerDemandes(): Promise<void> {
  const heure = 3_600_000;
  const il = (h: number) => new Date(Date.now() - h * heure).toISOString();
  const commun = { entreprise_id: PELVARIN, cree_par: CAMILLE, signataire_email: "ines@atelier-lune.test", expire_le: il(-24 * 20) };
  const demandes = [
    {
      ...commun,
      id: SIGNEE,
      titre: "Devis D-2026-031 · Refonte",
      type_document: "devis",
      statut: "signe",
      signataire_nom: "Inès Morel",
      document: { total_ttc: 840 },
      envoye_le: il(31),
      vu_le: il(30),
      signe_le: il(1),
      nom_signe: "Inès Morel",
      signature_image: PNG,
      empreinte: EMPREINTE,
      taille: 48213,
      empreinte_verifiee: true,
      ip: "203.0.113.7",
      user_agent: "Mozilla/5.0 (X11; Linux x86_64)",
      journal: [
        { quand: il(31), quoi: "Envoyé" },
        { quand: il(30), quoi: "Ouvert", ip: "203.0.113.7" },
        { quand: il(1), quoi: "Signé", ip: "203.0.113.7" },
      ],
    },
    {
      ...commun,
      id: OUVERTE,
      titre: "Contrat de maintenance 2027",
      type_document: "contrat",
      statut: "vu",
      signataire_nom: "Tom Girard",
      document: { total_ttc: 1200 },
      envoye_le: il(5),
      vu_le: il(4),
    },
    {
      ...commun,
      id: REFUSEE,
      titre: "Devis D-2026-029",
      type_document: "devis",
      statut: "refuse",
      signataire_nom: "Zoé Lambert",
      envoye_le: il(50),
      refuse_le: il(48),
      motif_refus: "Prix trop élevé",
      fichier: DOCUMENT_REFUSE,
    },
    {
      ...commun,
      id: EXPIREE,
      titre: "Devis D-2026-020",
      type_document: "devis",
      statut: "envoye",
      signataire_nom: "Léa Roux",
      envoye_le: il(24 * 40),
      expire_le: il(24 * 10),
    },
  ];
  const envoi = await service(`/storage/v1/object/ostrel/${DOCUMENT_REFUSE}`, {
    method: "POST",
    headers: { "content-type": "application/pdf" },
    body: "%PDF-1.4 devis refusé",
  });
  expect(envoi.status).toBe(200);
  for (const demande of demandes) {
    const ligne = await service("/rest/v1/signatures", {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(demande),
    });
    expect(ligne.status, await ligne.clone().text()).toBe(201);
  }
}

const texteStat = (d: WebDriver, label: string): Promise<string> =>
  d.executeScript(
    `return [...document.querySelectorAll('.stat')].find((s) => s.querySelector('.stat-label')?.textContent === ` +
      `${JSON.stringify(label)})?.innerText.replace(/\\s+/g, ' ').trim() ?? '';`,
  );

const titresListe = (d: WebDriver): Promise<string[]> =>
  d.executeScript("return [...document.querySelectorAll('main tbody tr td:first-child strong')].map((e) => e.textContent);");

async function ouvrir(d: WebDriver, titre: string) {
  await (await attendre(d, titre)).click();
  await d.wait(
    async () => (await d.findElements(By.xpath(`//*[@role="dialog"]//h2[normalize-space(.)=${JSON.stringify(titre)}]`))).length > 0,
    10_000,
    `le tiroir « ${titre} » ne s'ouvre pas`,
  );
}

async function fermer(d: WebDriver) {
  await d.actions().sendKeys(Key.ESCAPE).perform();
  await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "le tiroir ne se ferme pas");
}

const bouton = (d: WebDriver, nom: string) =>
  d.wait(
    async () => (await d.findElements(By.xpath(`//button[normalize-space(.)=${JSON.stringify(nom)}]`)))[0],
    10_000,
    `pas de bouton « ${nom} »`,
  );

describe("signatures", () => {
  it("les demandes déposées par le service sont listées avec leurs chiffres", async () => {
    const d = vestrio.driver;
    await deposerDemandes();
    await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=signatures]`))).click();
    await d.wait(
      async () =>
        (await d.findElements(By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Signatures"]'))).length > 0,
      10_000,
      "la page Signatures ne s'ouvre pas",
    );
    await attendre(d, "Devis D-2026-031 · Refonte", 15_000);
    expect(await texteStat(d, "En attente de signature")).toMatch(/^En attente de signature 1 1\s200,00\s€ de devis$/);
    expect(await texteStat(d, "Délai de signature (médian)")).toBe("Délai de signature (médian) 30 h");
    expect(await texteStat(d, "Signés / réponses")).toBe("Signés / réponses 50 % 2 réponses");
    expect(await titresListe(d)).toEqual([
      "Contrat de maintenance 2027",
      "Devis D-2026-031 · Refonte",
      "Devis D-2026-029",
      "Devis D-2026-020",
    ]);
    for (const [largeur, hauteur] of [
      [1040, 680],
      [1320, 860],
    ]) {
      await d.manage().window().setRect({ width: largeur, height: hauteur });
      await verifierMiseEnPage(d, `signatures ${largeur}`);
    }
  });

  it("la preuve d'une demande signée s'enregistre par le dialogue, un PDF aux polices embarquées", async () => {
    const d = vestrio.driver;
    await ouvrir(d, "Devis D-2026-031 · Refonte");
    await attendre(d, "Vérifiée");
    for (const [largeur, hauteur] of [
      [1040, 680],
      [1320, 860],
    ]) {
      await d.manage().window().setRect({ width: largeur, height: hauteur });
      await verifierMiseEnPage(d, `tiroir signé ${largeur}`);
    }
    const chemin = join(mkdtempSync(join(tmpdir(), "vestrio-preuve-e2e-")), "preuve.pdf");
    await (await bouton(d, "Preuve (PDF)")).click();
    await enregistrerSous(d, chemin);
    await attendre(d, "Preuve enregistrée", 30_000);
    await d.wait(async () => existsSync(chemin), 10_000, `${chemin} n'est pas écrit`);
    const texte = execFileSync("pdftotext", ["-enc", "UTF-8", chemin, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
    for (const attendu of [
      "Preuve de signature électronique",
      "Pelvarin SAS · SIRET 12345678200010",
      "Devis D-2026-031 · Refonte",
      EMPREINTE,
      "48213 octets",
      "Inès Morel <ines@atelier-lune.test>",
      "Signé le",
      "203.0.113.7",
      "Journal",
      "· Signé · IP 203.0.113.7",
      "eIDAS",
    ]) {
      expect(texte).toContain(attendu);
    }
    const polices = execFileSync("pdffonts", [chemin], { encoding: "utf8" }).trim().split("\n").slice(2);
    expect(polices.length).toBeGreaterThan(0);
    expect(polices.filter((l) => !/\byes\b.*\byes\b/.test(l))).toEqual([]);
    await fermer(d);
  });

  it("une demande refusée se supprime après la confirmation, son document stocké avec elle", async () => {
    const d = vestrio.driver;
    await ouvrir(d, "Devis D-2026-029");
    await attendre(d, "« Prix trop élevé »");
    await choisirDansMenu(d, By.xpath('//*[@role="dialog"]//button[@aria-label="Plus d\'actions"]'), "Supprimer");
    await confirmerDialogue(d);
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "le tiroir ne se ferme pas");
    await d.wait(async () => !(await titresListe(d)).includes("Devis D-2026-029"), 10_000, "la demande reste listée");
    expect(await (await service(`/rest/v1/signatures?id=eq.${REFUSEE}&select=id`)).json()).toEqual([]);
    expect((await service(`/storage/v1/object/ostrel/${DOCUMENT_REFUSE}`)).status).not.toBe(200);
  });

  it("le formulaire « Faire signer un document » garde l'envoi désactivé sous son avis", async () => {
    const d = vestrio.driver;
    await (await bouton(d, "Faire signer un document")).click();
    await attendre(d, "La page de signature pour tes clients n'est pas encore en ligne. Dès qu'elle l'est, l'envoi s'active ici.");
    const envoi = await bouton(d, "Préparer le mail");
    expect(await envoi.isEnabled()).toBe(false);
    for (const [largeur, hauteur] of [
      [1040, 680],
      [1320, 860],
    ]) {
      await d.manage().window().setRect({ width: largeur, height: hauteur });
      await verifierMiseEnPage(d, `faire signer ${largeur}`);
    }
    await (await bouton(d, "Annuler")).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "le formulaire ne se ferme pas");
  });
});
