// The register in the real program, against the local stand-in and its seed (Camille, admin of
// Pelvarin, whose catalogue holds "Baume lavande 50 ml" at 15,00 € and "Coffret de Noël" at
// 35,00 €, and whose register holds one seeded ticket of 15,00 € without a payment mode): two
// articles sold in cash with the change shown, a card sale cancelled from the day view, the day
// closed with a counted cash, the integrity check, and the archive saved through the save dialog;
// then a card paid through a payment link of the stand-in's simulated provider, read back from the
// QR code on screen, the ticket's 80 mm PDF, and the ticket mailed as a PDF through a mailbox
// connected to a real IMAP server and SMTP sink.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { captureEcran, verifierAuxDeuxTailles, verifierMiseEnPage } from "./outils/miseEnPage";
import { allerA, attendre, dansPelvarin } from "./outils/pelvarin";
import { demarrerServeursMail, MOT_DE_PASSE_MAIL, type ServeursMail } from "./outils/serveursMail";
import { commeService } from "./outils/service";
import { enregistrerSous } from "./outils/dialogues";
import { eviterMinuit } from "./outils/horloge";

const BOITE = "boutique@pelvarin.test";
let serveurs: ServeursMail | undefined;
// The cases follow one day's tickets and closure; five minutes covers the whole file on a loaded machine.
const MARGE_MINUIT_MS = 5 * 60_000;
// The mail servers first: the program is started trusting their test authority.
beforeAll(async () => {
  await eviterMinuit(MARGE_MINUIT_MS);
  serveurs = await demarrerServeursMail([BOITE]);
}, MARGE_MINUIT_MS + 90_000);
afterAll(() => serveurs?.arreter());
const vestrio = dansPelvarin(() => ({ binaire: serveurs!.binaire }));
const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const euros = (n: number) => new Intl.NumberFormat("fr-FR", { style: "currency", currency: "EUR" }).format(n).replace(/\s/g, " ");

/** The first displayed element among those the locator finds, asked for until one shows. */
async function visible(d: WebDriver, par: By, quoi: string) {
  return d.wait(
    async () => {
      for (const e of await d.findElements(par)) if (await e.isDisplayed().catch(() => false)) return e;
      return undefined;
    },
    10_000,
    `${quoi} n'apparaît pas`,
  );
}
/** Picks an item of the page's menu; a menu redrawn under the click, as on a loaded machine, is opened again. */
async function choisirDansMenu(d: WebDriver, item: string) {
  const entree = By.xpath(`//*[normalize-space(.)=${JSON.stringify(item)}]`);
  await d.wait(
    async () => {
      const menu = await visible(d, By.css(".page-actions button[aria-haspopup=menu]"), "le menu des clôtures");
      if (
        !(await menu.click().then(
          () => true,
          () => false,
        ))
      )
        return false;
      const trouvee = await d
        .wait(async () => {
          for (const e of await d.findElements(entree)) if (await e.isDisplayed().catch(() => false)) return e;
          return undefined;
        }, 2_000)
        .catch(() => undefined);
      return trouvee
        ? trouvee.click().then(
            () => true,
            () => false,
          )
        : false;
    },
    20_000,
    `« ${item} » n'apparaît pas`,
  );
}
const bouton = (d: WebDriver, nom: string, dans = "") =>
  visible(d, By.xpath(`${dans}//button[normalize-space(.)=${JSON.stringify(nom)}]`), `le bouton « ${nom} »`);
const dansFenetre = '//*[@role="dialog"]';
const champ = (d: WebDriver, libelle: string) =>
  visible(d, By.xpath(`//label[span[normalize-space(.)=${JSON.stringify(libelle)}]]/input`), `le champ « ${libelle} »`);
const fermees = (d: WebDriver) =>
  d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "une fenêtre reste ouverte");
async function onglet(d: WebDriver, nom: string, titre: string) {
  await (await visible(d, By.xpath(`//header//nav//*[normalize-space(.)=${JSON.stringify(nom)}]`), `l'onglet « ${nom} »`)).click();
  await visible(
    d,
    By.xpath(`//header[contains(@class,"page-tete")]//h1[normalize-space(.)=${JSON.stringify(titre)}]`),
    `la page « ${titre} »`,
  );
}
async function tuile(d: WebDriver, nom: string) {
  await (await visible(d, By.xpath(`//button[span[normalize-space(.)=${JSON.stringify(nom)}]]`), `la tuile « ${nom} »`)).click();
}
// Python's mail reader: the subject, then the name of the one attachment, whose bytes go to argv[2].
const LIRE_MAIL = `import sys
from email import message_from_bytes, policy
m = message_from_bytes(open(sys.argv[1], "rb").read(), policy=policy.default)
[p] = list(m.iter_attachments())
open(sys.argv[2], "wb").write(p.get_content())
print(m["subject"])
print(p.get_filename())`;

const texteNormal = async (d: WebDriver, contenu: string) =>
  visible(
    d,
    By.xpath(`//*[not(self::script)][translate(normalize-space(.), "\u00a0\u202f", "  ")=${JSON.stringify(contenu)}]`),
    `« ${contenu} »`,
  );

describe("caisse", () => {
  it("deux articles payés en espèces : le rendu s'affiche et le ticket est enregistré", async () => {
    const d = vestrio.driver;
    await (await visible(d, By.css('nav[aria-label="Applications"] button[data-appli="caisse"]'), "l'appli Caisse")).click();
    await visible(d, By.xpath('//header[contains(@class,"page-tete")]//h1[normalize-space(.)="Caisse"]'), "la page Caisse");
    await verifierMiseEnPage(d, "page Caisse");
    await tuile(d, "Baume lavande 50 ml");
    await tuile(d, "Coffret de Noël");
    await texteNormal(d, euros(50));
    await verifierMiseEnPage(d, "caisse, ticket de deux articles");
    // the customer is searched by the service as it is typed, suppliers left out
    await (
      await visible(
        d,
        By.xpath('//aside[@aria-label="Ticket"]//button[contains(normalize-space(.), "Ajouter un client")]'),
        "« Ajouter un client »",
      )
    ).click();
    await (
      await visible(d, By.css('[role=dialog] input[aria-label="Nom, e-mail, téléphone"]'), "la recherche du client")
    ).sendKeys("BERNARD");
    await texteNormal(d, "« BERNARD »Seulement sur ce ticket (pas ajouté à tes clients)");
    await attendre(d, "julie.bernard@exemple.test · 06 12 34 56 78");
    expect(await d.findElements(By.xpath(`${dansFenetre}//*[contains(., "Huiles du Sud")]`))).toHaveLength(0);
    await verifierAuxDeuxTailles(d, "caisse, client du ticket");
    await (await bouton(d, "Julie Bernardjulie.bernard@exemple.test · 06 12 34 56 78", dansFenetre)).click();
    await fermees(d);
    await (await bouton(d, "Retirer le client", '//aside[@aria-label="Ticket"]')).click();
    await (await bouton(d, "Espèces", '//aside[@aria-label="Ticket"]')).click();
    await (await champ(d, "Le client donne")).sendKeys("60");
    await texteNormal(d, `À rendre${euros(10)}`);
    await verifierAuxDeuxTailles(d, "caisse, paiement en espèces");
    await (await bouton(d, "Encaisser", dansFenetre)).click();
    await texteNormal(d, `${euros(50)} encaissés`);
    await texteNormal(d, `À rendre sur ${euros(60)}${euros(10)}`);
    await (await bouton(d, "Nouvelle vente", dansFenetre)).click();
    await fermees(d);
    await attendre(d, "Ticket vide");
  });

  it("une vente par carte annulée depuis la journée laisse un ticket d'annulation", async () => {
    const d = vestrio.driver;
    await tuile(d, "Baume lavande 50 ml");
    await (await bouton(d, "Carte", '//aside[@aria-label="Ticket"]')).click();
    await (await bouton(d, "Paiement accepté", dansFenetre)).click();
    await texteNormal(d, `${euros(15)} encaissés`);
    await (await bouton(d, "Nouvelle vente", dansFenetre)).click();
    await fermees(d);
    await onglet(d, "Aujourd'hui", "Aujourd'hui");
    await (await visible(d, By.xpath('//tr[.//*[normalize-space(.)="Carte"]]/td[1]'), "la vente par carte")).click();
    await verifierMiseEnPage(d, "caisse, tiroir du ticket");
    await (await visible(d, By.css("[role=dialog] button[aria-haspopup=menu]"), "le menu du ticket")).click();
    await (await visible(d, By.xpath('//*[normalize-space(.)="Annuler ce ticket"]'), "« Annuler ce ticket »")).click();
    await (await champ(d, "Pourquoi ?")).sendKeys("erreur de saisie");
    await (
      await visible(
        d,
        By.xpath(`${dansFenetre}//button[starts-with(normalize-space(.), "Annuler ") and contains(., "15,00")]`),
        "le bouton d'annulation",
      )
    ).click();
    await attendre(d, "Annulation");
    await fermees(d);
    await visible(d, By.xpath('//tr[.//*[normalize-space(.)="Annulé"]]'), "la vente annulée");
  });

  it("la journée close avec les espèces comptées, vérifiée, puis archivée en CSV", async () => {
    const d = vestrio.driver;
    await onglet(d, "Clôtures", "Clôtures");
    await (await bouton(d, "Clôturer la caisse")).click();
    // The seeded ticket has no payment mode: it counts under « Autre », so the modes make the total.
    await texteNormal(d, `Autre${euros(15)}`);
    await texteNormal(d, `Total TTC${euros(65)}`);
    await (await champ(d, "Espèces comptées")).sendKeys("55");
    await texteNormal(d, `Il y a en trop${euros(5)}`);
    await verifierAuxDeuxTailles(d, "caisse, clôture");
    await (await bouton(d, "Clôturer", dansFenetre)).click();
    await attendre(d, "Clôture Z0001");
    await texteNormal(d, `Écart +${euros(5)}`);
    await texteNormal(d, `Période${new Intl.DateTimeFormat("fr-FR", { timeZone: "Europe/Paris" }).format(new Date())}`);
    await texteNormal(d, `TVA 20 % · HT ${euros(54.17)}${euros(10.83)}`);
    await verifierAuxDeuxTailles(d, "caisse, tiroir de la clôture");
    await (await visible(d, By.css('[role=dialog] button[aria-label="Fermer"]'), "la fermeture du tiroir")).click();
    await fermees(d);

    await choisirDansMenu(d, "Vérifier les tickets");
    await attendre(d, "Tout est intact. 4 tickets et 1 clôture vérifiés : rien n'a été modifié ni supprimé.");

    const dossier = mkdtempSync(join(tmpdir(), "archive-caisse-"));
    const fichier = join(dossier, "archive.csv");
    await choisirDansMenu(d, "Exporter l'archive (CSV)");
    await enregistrerSous(d, fichier);
    await attendre(d, "4 tickets archivés");
    expect(existsSync(fichier)).toBe(true);
    const rangs = readFileSync(fichier, "utf8")
      .replace(/^\uFEFF/, "")
      .split("\r\n")
      .map((r) => r.split(";").map((c) => c.replace(/^"|"$/g, "")));
    expect(rangs).toHaveLength(6);
    expect(rangs[0]).toHaveLength(17);
    expect(rangs.slice(1).map((r) => [r[0], r[5], r[6], r[13], r[14]])).toEqual([
      ["000001", "", "", "", ""],
      ["000002", "Baume lavande 50 ml", "1", "Espèces", ""],
      ["000002", "Coffret de Noël", "1", "Espèces", ""],
      ["000003", "Baume lavande 50 ml", "1", "Carte", ""],
      ["000004", "Baume lavande 50 ml", "-1", "Carte", "000003"],
    ]);
    rmSync(dossier, { recursive: true, force: true });
  });

  it(
    "un lien de paiement payé sur le téléphone du client enregistre la vente tout seul, et son " + "ticket s'enregistre en PDF de 80 mm",
    async () => {
      const d = vestrio.driver;
      await commeService("/rest/v1/connexions", "POST", {
        entreprise_id: PELVARIN,
        type: "stripe",
        etat: "connecte",
        compte: "acct_pelvarin",
      });
      await onglet(d, "Encaisser", "Caisse");
      await tuile(d, "Coffret de Noël");
      await (await bouton(d, "Carte", '//aside[@aria-label="Ticket"]')).click();
      await (await bouton(d, "Lien de paiement Stripe", dansFenetre)).click();
      await (await bouton(d, "Créer le QR code", dansFenetre)).click();
      await visible(d, By.css('svg[aria-label="QR code du lien de paiement"]'), "le QR code");
      await texteNormal(d, "En attente du paiement…");
      await verifierMiseEnPage(d, "caisse, lien de paiement");

      const dossier = mkdtempSync(join(tmpdir(), "ticket-caisse-"));
      const image = join(dossier, "qr.png");
      // A screenshot can show a frame painted before the page's last change (seen while the window
      // redraws much at once, as at midnight): it is taken again until the code on it reads.
      const url = await d.wait(
        async () => {
          writeFileSync(image, Buffer.from(await captureEcran(d), "base64"));
          try {
            return execFileSync("zbarimg", ["--raw", "-q", image], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
          } catch {
            return undefined;
          }
        },
        10_000,
        "le QR code à l'écran ne se lit pas",
      );
      expect(url).toMatch(/^https:\/\/paiement\.vestrio\.test\/caisse\/plink_sim_[0-9a-f]{32}$/);
      const paiement = (await commeService("/functions/v1/caisse", "POST", {
        action: "simuler",
        id: url.split("/").at(-1),
        etat: "paye",
      })) as { reference: string };

      await texteNormal(d, `${euros(35)} encaissés`);
      await visible(d, By.xpath(`${dansFenetre}//*[starts-with(normalize-space(.), "Lien Stripe · ")]`), "le mode du ticket");
      const [derniere] = (await commeService(
        `/rest/v1/ventes?select=brut,details&entreprise_id=eq.${PELVARIN}&source=eq.caisse&order=date.desc&limit=1`,
      )) as { brut: number; details: { mode: string; reference: string } }[];
      expect([derniere.brut, derniere.details.mode, derniere.details.reference]).toEqual([35, "stripe", paiement.reference]);

      // The ticket's 80 mm PDF, saved through the save dialog.
      const fichierPdf = join(dossier, "ticket.pdf");
      await (await bouton(d, "PDF", dansFenetre)).click();
      await enregistrerSous(d, fichierPdf);
      await d.wait(() => existsSync(fichierPdf), 10_000, "le PDF du ticket n'est pas écrit");
      const taille = execFileSync("pdfinfo", [fichierPdf], { encoding: "utf8" }).match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
      expect(Number(taille?.[1])).toBeCloseTo((80 / 25.4) * 72, 1);
      expect(Number(taille?.[2])).toBeGreaterThanOrEqual((80 / 25.4) * 72 - 0.1);
      const texte = execFileSync("pdftotext", ["-enc", "UTF-8", fichierPdf, "-"], { encoding: "utf8" });
      for (const t of ["Pelvarin SAS", "Coffret de Noël", "TOTAL TTC", "35,00 €", "Lien Stripe", "Merci et à bientôt"])
        expect(texte).toContain(t);
      rmSync(dossier, { recursive: true, force: true });
      await (await bouton(d, "Nouvelle vente", dansFenetre)).click();
      await fermees(d);
    },
  );

  it("un ticket part au client par la boîte mail branchée, avec son PDF", async () => {
    const d = vestrio.driver;
    await allerA(d, "Mails");
    await attendre(d, "Brancher la boîte mail");
    await (await bouton(d, "Autre")).click();
    for (const [libelle, valeur] of [
      ["Adresse e-mail", BOITE],
      ["Mot de passe d'application", MOT_DE_PASSE_MAIL],
      ["Serveur IMAP", "localhost"],
      ["Port IMAP", String(serveurs!.portImap)],
      ["Serveur SMTP", "localhost"],
      ["Port SMTP", String(serveurs!.portSmtp)],
    ]) {
      const e = await champ(d, libelle);
      await e.clear();
      await e.sendKeys(valeur);
    }
    await (await bouton(d, "Brancher la boîte")).click();
    await d.wait(
      async () => (await d.findElements(By.xpath('//button[normalize-space(.)="Brancher la boîte"]'))).length === 0,
      30_000,
      "la boîte ne se branche pas",
    );

    await (await visible(d, By.css('nav[aria-label="Applications"] button[data-appli="caisse"]'), "l'appli Caisse")).click();
    await onglet(d, "Aujourd'hui", "Aujourd'hui");
    await (await visible(d, By.xpath('//tr[.//*[normalize-space(.)="Lien Stripe"]]/td[1]'), "la vente par lien")).click();
    await (await bouton(d, "Envoyer", dansFenetre)).click();
    await attendre(d, `Envoyé depuis ${BOITE}, avec le ticket en PDF. Seulement si le client est d'accord.`);
    await verifierMiseEnPage(d, "caisse, envoi du ticket");
    await (await champ(d, "Adresse e-mail du client")).sendKeys("marie@client.test");
    // The mail dialog opens over the ticket's drawer, which has an « Envoyer » of its own.
    const fenetreEnvoi = '//*[@role="dialog"][.//h2[normalize-space(.)="Envoyer le ticket"]][not(.//*[@role="dialog"])]';
    const envoi = By.xpath(`${fenetreEnvoi}//button[normalize-space(.)="Envoyer"]`);
    await (await visible(d, envoi, "le bouton d'envoi")).click();
    await attendre(d, "Ticket envoyé", 30_000);

    const [recu] = serveurs!.recus();
    expect(recu.enveloppe.rcpt_tos).toEqual(["marie@client.test"]);
    const dossier = mkdtempSync(join(tmpdir(), "ticket-mail-"));
    writeFileSync(join(dossier, "ticket.eml"), recu.eml);
    const [objet, piece] = execFileSync("python3", ["-c", LIRE_MAIL, join(dossier, "ticket.eml"), join(dossier, "ticket.pdf")], {
      encoding: "utf8",
    })
      .trim()
      .split("\n");
    expect(objet).toMatch(/^Ton ticket Pelvarin n° \d{6}$/);
    expect(piece).toBe(`Ticket ${objet.slice(-6)}.pdf`);
    const texte = execFileSync("pdftotext", ["-enc", "UTF-8", join(dossier, "ticket.pdf"), "-"], { encoding: "utf8" });
    rmSync(dossier, { recursive: true, force: true });
    expect(texte).toContain(`Ticket n° ${objet.slice(-6)}`);
    expect(texte).toContain("TOTAL TTC");
  });
});
