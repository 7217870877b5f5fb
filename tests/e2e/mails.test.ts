// The mails page in the real program against the native suite's mail servers (Dovecot over TLS and
// the SMTP sink): a mailbox connected with its password kept in the Secret Service only, the inbox
// listed, a hostile HTML message opened without any script running or remote request leaving, a
// link sent to the desktop's opener, a reply with an attachment found in the sink and in « Envoyés »,
// a message moved to the trash, an attachment of 20 MB saved whole from a message and sent whole, an
// invoice sent from its editor with its PDF attached, the sorting panel and its undo, and the mailbox
// disconnected.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, ouvrirPelvarin, texte } from "./outils/pelvarin";
import { connecter, demarrerServiceLocal, MOT_DE_PASSE_GRAINES, type Connecte, type ServiceLocal } from "./outils/service";
import { demarrerServeursMail, demarrerTemoin, MOT_DE_PASSE_MAIL, type ServeursMail } from "./outils/serveursMail";
import { demarrerVestrio, nouveauHome, type SessionVestrio } from "./outils/vestrio";
import { choisirFichier, confirmerDialogue, enregistrerSous } from "./outils/dialogues";

const BOITE = "boutique@pelvarin.test";
const CLIENTE = "ines@client.test";

let serveurs: ServeursMail;
let temoin: Awaited<ReturnType<typeof demarrerTemoin>>;
let service: ServiceLocal;
let vestrio: SessionVestrio;
let home: string;
let d: WebDriver;

function message(entetes: Record<string, string>, corps: string, type = "text/plain; charset=utf-8"): string {
  const lignes = Object.entries({ From: `Inès Martin <${CLIENTE}>`, To: BOITE, "MIME-Version": "1.0", "Content-Type": type, ...entetes });
  return lignes.map(([k, v]) => `${k}: ${v}`).join("\r\n") + "\r\n\r\n" + corps.replace(/\n/g, "\r\n") + "\r\n";
}

function messageHostile(port: number): string {
  const t = `https://127.0.0.1:${port}`;
  return message(
    { Subject: "Offre hostile", Date: "Mon, 14 Dec 2026 10:00:00 +0100", "Message-ID": "<hostile@client.test>" },
    [
      "<html><head>",
      `<meta http-equiv="refresh" content="0;url=${t}/refresh">`,
      `<link rel="stylesheet" href="${t}/style.css">`,
      `<script>document.title = "script"; fetch("${t}/script"); top.postMessage("script", "*");</script>`,
      "</head><body onload=\"fetch('" + t + "/onload')\">",
      '<p id="visible">Texte visible de l\'offre</p>',
      `<img src="${t}/pixel.gif" alt="pixel">`,
      `<img src="x" onerror="fetch('${t}/onerror')">`,
      `<form action="${t}/form" method="post"><input name="q" value="1"><button id="envoyer">Valider</button></form>`,
      `<a id="piege" href="javascript:fetch('${t}/javascript')">Lien piégé</a>`,
      `<a id="dehors" href="https://exemple.test/catalogue">Voir le catalogue</a>`,
      `<iframe src="${t}/cadre"></iframe>`,
      `<div style="background:url(${t}/fond.png)">fond</div>`,
      "</body></html>",
    ].join("\n"),
    "text/html; charset=utf-8",
  );
}

/** A desktop handler for https addresses that writes each address it is given into a file. */
function installerOuvreur(dossierHome: string): string {
  const journal = join(dossierHome, "ouvertures.txt");
  mkdirSync(join(dossierHome, ".local/share/applications"), { recursive: true });
  const script = join(dossierHome, "ouvreur.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${journal}'\n`, { mode: 0o755 });
  writeFileSync(
    join(dossierHome, ".local/share/applications/ouvreur-essai.desktop"),
    `[Desktop Entry]\nType=Application\nName=Ouvreur ` +
      `d'essai\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  writeFileSync(
    join(dossierHome, ".config/mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=ouvreur-essai.desktop\nx-scheme-handler/https=ouvreur-essai.desktop\n",
  );
  return journal;
}

const champ = (libelle: string) => By.css(`input[aria-label="${libelle}"]`);

async function remplir(libelle: string, valeur: string) {
  const e = await d.findElement(champ(libelle));
  await e.clear();
  await e.sendKeys(valeur);
}

/** An entry of the mailbox column (its name, with or without a count beside it). */
const entree = (nom: string) => By.xpath(`//nav[@aria-label="Boîtes mail"]//button[span[normalize-space(.)=${JSON.stringify(nom)}]]`);

const ligne = (objet: string) => By.xpath(`//ul[@aria-label="Mails"]//button[.//*[normalize-space(.)=${JSON.stringify(objet)}]]`);

async function ouvrir(objet: string) {
  await (await d.wait(async () => (await d.findElements(ligne(objet)))[0], 15_000, `pas de ligne « ${objet} »`)).click();
  await d.wait(
    async () => (await d.findElements(By.css('article[aria-label="Mail ouvert"] iframe'))).length > 0,
    15_000,
    "le mail ne s'ouvre pas",
  );
}

/** Runs `faire` inside the reading frame, then comes back to the page. */
async function dansLeCadre<T>(faire: () => Promise<T>): Promise<T> {
  await d.switchTo().frame(await d.findElement(By.css('article[aria-label="Mail ouvert"] iframe')));
  try {
    return await faire();
  } finally {
    await d.switchTo().defaultContent();
  }
}

const empreinte = (octets: Buffer) => createHash("sha256").update(octets).digest("hex");

/** The decoded content of the attachment named `nom` in a raw message (base64 parts only). */
function pieceDuMessage(brut: string, nom: string): Buffer {
  const eml = brut.replace(/\r\n/g, "\n");
  const debut = eml.indexOf(`filename="${nom}"`);
  if (debut < 0) throw new Error(`pas de pièce ${nom}`);
  const corps = eml.indexOf("\n\n", debut) + 2;
  return Buffer.from(eml.slice(corps, eml.indexOf("\n--", corps)).replace(/\s+/g, ""), "base64");
}

function fichiersDe(dossier: string): string[] {
  return readdirSync(dossier, { withFileTypes: true }).flatMap((e) => {
    const chemin = join(dossier, e.name);
    if (e.isDirectory()) return fichiersDe(chemin);
    return e.isFile() ? [chemin] : [];
  });
}

beforeAll(async () => {
  serveurs = await demarrerServeursMail([BOITE]);
  temoin = await demarrerTemoin(serveurs);
  serveurs.deposer(
    BOITE,
    "INBOX",
    message(
      {
        Subject: "Devis cuisine",
        Date: "Tue, 15 Dec 2026 09:00:00 +0100",
        "Message-ID": "<devis@client.test>",
        References: "<premier@client.test>",
      },
      "Bonjour,\npouvez-vous m'envoyer le devis ?",
    ),
  );
  serveurs.deposer(BOITE, "INBOX", messageHostile(temoin.port));
  serveurs.deposer(
    BOITE,
    "INBOX",
    message({ Subject: "Ancienne commande", Date: "Tue, 01 Dec 2026 08:00:00 +0100", "Message-ID": "<ancienne@client.test>" }, "Merci !"),
  );
  service = await demarrerServiceLocal();
  home = nouveauHome();
  installerOuvreur(home);
  writeFileSync(join(home, "Documents/devis-signe.pdf"), "%PDF-1.4\n% devis signé\n");
  vestrio = await demarrerVestrio({ home, binaire: serveurs.binaire });
  d = vestrio.driver;
  await ouvrirPelvarin(d);
});

afterAll(async () => {
  try {
    await vestrio?.arreter();
  } finally {
    await Promise.all([service?.arreter(), serveurs?.arreter(), temoin?.arreter()]);
  }
});

describe("la page Mails", () => {
  it("branche la boîte : le mot de passe va au trousseau et dans aucun fichier, puis la réception se liste", async () => {
    await allerA(d, "Mails");
    await attendre(d, "Brancher la boîte mail");
    await verifierAuxDeuxTailles(d, "mails-brancher");
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Autre"]'))).click();
    await remplir("Adresse e-mail", BOITE);
    await remplir("Mot de passe d'application", MOT_DE_PASSE_MAIL);
    await remplir("Serveur IMAP", "localhost");
    await remplir("Port IMAP", String(serveurs.portImap));
    await remplir("Serveur SMTP", "localhost");
    await remplir("Port SMTP", String(serveurs.portSmtp));
    await (await d.findElement(By.xpath('//button[normalize-space(.)="Brancher la boîte"]'))).click();
    await d.wait(async () => (await d.findElements(ligne("Devis cuisine"))).length > 0, 30_000, "la réception ne se liste pas");
    const objets = await d.executeScript<string[]>(
      `return [...document.querySelectorAll('ul[aria-label="Mails"] button')].map((b) => b.textContent);`,
    );
    // Newest arrival first.
    expect(objets.map((o) => ["Offre hostile", "Devis cuisine", "Ancienne commande"].find((x) => o.includes(x)))).toEqual([
      "Ancienne commande",
      "Offre hostile",
      "Devis cuisine",
    ]);
    await attendre(d, "3 mails");

    expect(serveurs.motDePasseTrousseau("pelvarin", BOITE)).toBe(MOT_DE_PASSE_MAIL);
    const secret = Buffer.from(MOT_DE_PASSE_MAIL, "utf8");
    const avecSecret = fichiersDe(home).filter((f) => statSync(f).size < 50_000_000 && readFileSync(f).includes(secret));
    expect(avecSecret).toEqual([]);
    const compte = fichiersDe(home).find((f) => f.endsWith("mail-pelvarin.json"));
    expect(compte && JSON.parse(readFileSync(compte, "utf8"))).toMatchObject({ email: BOITE, imap_port: serveurs.portImap });
    await verifierAuxDeuxTailles(d, "mails-liste");
  });

  it(
    "un mail HTML hostile s'affiche sans qu'aucun script ne tourne ni qu'aucune requête ne " + "parte, jusqu'à « Afficher les images »",
    async () => {
      await ouvrir("Offre hostile");
      await dansLeCadre(async () => {
        await d.wait(
          async () => (await d.findElements(texte("Texte visible de l'offre"))).length > 0,
          10_000,
          "le texte du mail n'est pas là",
        );
        expect(await d.findElements(By.css("script, form, meta[http-equiv=refresh], iframe"))).toEqual([]);
        await (await d.findElement(By.id("piege"))).click();
      });
      await attendre(d, "Images bloquées pour protéger ta vie privée.");
      await verifierAuxDeuxTailles(d, "mails-lecture");
      expect(await d.getTitle()).toBe("Pelvarin — Vestrio");
      expect(await d.executeScript("return location.protocol")).toBe("vestrio:");
      expect(temoin.requetes).toEqual([]);

      // The same server does see what the frame loads once images are allowed: the silence above
      // is the frame's doing, not a server that nobody could reach.
      await (await d.findElement(By.xpath('//button[normalize-space(.)="Afficher les images"]'))).click();
      await d.wait(async () => temoin.requetes.includes("/pixel.gif"), 10_000, "l'image autorisée n'est pas demandée");
      for (const interdit of ["/script", "/onload", "/onerror", "/refresh", "/form", "/javascript", "/cadre", "/style.css"]) {
        expect(temoin.requetes).not.toContain(interdit);
      }
    },
  );

  it("un lien du mail part vers l'ouvreur du bureau, jamais dans la fenêtre", async () => {
    const journal = join(home, "ouvertures.txt");
    await dansLeCadre(async () => (await d.findElement(By.id("dehors"))).click());
    await d.wait(
      async () => existsSync(journal) && readFileSync(journal, "utf8").includes("https://exemple.test/catalogue"),
      10_000,
      "l'ouvreur n'a rien reçu",
    );
    expect(readFileSync(journal, "utf8").trim().split("\n")).toEqual(["https://exemple.test/catalogue"]);
    expect(await d.executeScript("return location.protocol")).toBe("vestrio:");
    expect((await d.getAllWindowHandles()).length).toBe(1);
  });

  it("répond avec une pièce jointe : le puits reçoit la réponse, « Envoyés » en garde la copie", async () => {
    await ouvrir("Devis cuisine");
    await (await d.findElement(By.xpath('//article//button[normalize-space(.)="Répondre"]'))).click();
    const dialogue = await d.wait(async () => (await d.findElements(By.css("[role=dialog]")))[0], 10_000);
    await (await dialogue.findElement(By.xpath('.//button[normalize-space(.)="Joindre un fichier"]'))).click();
    // The shell's own open dialog (GTK): the path is typed into its location field.
    const chemin = join(home, "Documents/devis-signe.pdf");
    await choisirFichier(d, chemin);
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[@aria-label="Pièces jointes"]//li[contains(., "devis-signe.pdf")]'))).length > 0,
      15_000,
      "la pièce ne se joint pas",
    );
    await verifierAuxDeuxTailles(d, "mails-redaction");
    await (await d.findElement(By.css("[role=dialog] textarea"))).sendKeys("Voici le devis signé.");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Envoyer"]'))).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 30_000, "l'envoi ne finit pas");

    const [recu] = serveurs.recus();
    expect(recu.enveloppe.rcpt_tos).toEqual([CLIENTE]);
    expect(recu.eml).toMatch(/^Subject: Re : Devis cuisine\r?$/m);
    expect(recu.eml).toMatch(/^In-Reply-To: <devis@client\.test>\r?$/m);
    expect(recu.eml).toMatch(/^References: <?premier@client\.test>? <devis@client\.test>\r?$/m);
    expect(recu.eml).toMatch(/filename="?devis-signe\.pdf"?/);
    // The copy kept in « Sent » is the message that went out, byte for byte (line ends aside).
    await d.wait(async () => serveurs.messages(BOITE, "Sent").length === 1, 10_000, "pas de copie dans Sent");
    const lignes = (t: string) => t.replace(/\r\n/g, "\n").trim();
    expect(lignes(serveurs.messages(BOITE, "Sent")[0])).toBe(lignes(recu.eml));

    await (await d.findElement(entree("Envoyés"))).click();
    await d.wait(
      async () => (await d.findElements(ligne("Re : Devis cuisine"))).length > 0,
      15_000,
      "la réponse n'est pas dans « Envoyés »",
    );
    expect(await (await d.findElement(ligne("Re : Devis cuisine"))).getAttribute("textContent")).toContain(CLIENTE);
  });

  it("met un mail à la corbeille : il quitte la réception et arrive dans « Corbeille »", async () => {
    await (await d.findElement(entree("Réception"))).click();
    await ouvrir("Ancienne commande");
    await (await d.findElement(By.css('article button[aria-label="Mettre à la corbeille"]'))).click();
    await d.wait(async () => (await d.findElements(ligne("Ancienne commande"))).length === 0, 15_000, "la ligne reste");
    expect(serveurs.messages(BOITE, "INBOX").some((m) => m.includes("Ancienne commande"))).toBe(false);
    expect(serveurs.messages(BOITE, "Trash").some((m) => m.includes("Ancienne commande"))).toBe(true);
    await (await d.findElement(entree("Corbeille"))).click();
    await d.wait(async () => (await d.findElements(ligne("Ancienne commande"))).length > 0, 15_000, "rien dans « Corbeille »");
  });

  it("une pièce de 20 Mo s'enregistre entière depuis un mail reçu et repart entière", async () => {
    const contenu = randomBytes(20_000_000);
    const base64 = contenu.toString("base64");
    const limite = "limite-20-mo";
    serveurs.deposer(
      BOITE,
      "INBOX",
      message(
        { Subject: "Plans du chantier", Date: "Wed, 16 Dec 2026 08:00:00 +0100" },
        [
          `--${limite}`,
          "Content-Type: text/plain; charset=utf-8",
          "",
          "Les plans en pièce jointe.",
          `--${limite}`,
          "Content-Type: application/octet-stream",
          'Content-Disposition: attachment; filename="plans.bin"',
          "Content-Transfer-Encoding: base64",
          "",
          ...(base64.match(/.{1,76}/g) ?? []),
          `--${limite}--`,
        ].join("\n"),
        `multipart/mixed; boundary="${limite}"`,
      ),
    );
    await (await d.findElement(entree("Réception"))).click();
    await (await d.findElement(By.css('button[aria-label="Actualiser"]'))).click();
    await ouvrir("Plans du chantier");
    const bouton = await d.wait(
      async () => (await d.findElements(By.xpath('//button[@title="Enregistrer et ouvrir"][contains(., "plans.bin")]')))[0],
      15_000,
      "la pièce n'est pas listée",
    );
    expect(await bouton.getText()).toContain("19,1 Mo");
    await bouton.click();
    const chemin = join(home, "Documents/plans-recus.bin");
    await enregistrerSous(d, chemin, 30_000);
    await d.wait(
      async () => existsSync(chemin) && statSync(chemin).size === contenu.length,
      30_000,
      "le fichier n'est pas écrit en entier",
    );
    expect(empreinte(readFileSync(chemin))).toBe(empreinte(contenu));

    // The same bytes leave through the command every page sends mail with.
    await d.manage().setTimeouts({ script: 120_000 });
    const envoi = await vestrio.invoke("mail_envoyer", {
      entreprise: "pelvarin",
      envoi: {
        a: [CLIENTE],
        cc: [],
        objet: "Plans renvoyés",
        texte: "Les voici.",
        pieces: [{ nom: "plans.bin", type_mime: "application/octet-stream", base64 }],
        repond_a: null,
        references: null,
        dossier_envoyes: "Sent",
      },
    });
    expect(envoi).toEqual({ ok: null });
    // The subject goes out as encoded words: the message is found by its attachment.
    const recu = serveurs.recus().find((r) => r.eml.includes('filename="plans.bin"'));
    expect(recu && empreinte(pieceDuMessage(recu.eml, "plans.bin"))).toBe(empreinte(contenu));
    const copie = serveurs.messages(BOITE, "Sent").find((m) => m.includes('filename="plans.bin"'));
    expect(copie && empreinte(pieceDuMessage(copie, "plans.bin"))).toBe(empreinte(contenu));
  });
});

/** A raw message read back by Python's mail parser: its subject and its attachments (name and bytes). */
function relire(eml: string): { objet: string; pieces: { nom: string; octets: Buffer }[] } {
  const script = [
    "import sys, json, base64, email, email.policy",
    "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)",
    "pieces = [{'nom': p.get_filename(), 'base64': base64.b64encode(p.get_payload(decode=True)).decode()} for p in m.iter_attachments()]",
    "print(json.dumps({'objet': str(m['subject']), 'pieces': pieces}))",
  ].join("\n");
  const lu = JSON.parse(execFileSync("python3", ["-c", script], { input: eml, encoding: "utf8" })) as {
    objet: string;
    pieces: { nom: string; base64: string }[];
  };
  return { objet: lu.objet, pieces: lu.pieces.map((p) => ({ nom: p.nom, octets: Buffer.from(p.base64, "base64") })) };
}

describe("un document envoyé depuis son éditeur", () => {
  it("part de la boîte branchée avec son PDF en pièce jointe, et « Envoyés » en garde la copie", async () => {
    const camille = await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES);
    await camille!.rest("/rest/v1/factures", "POST", {
      entreprise_id: "e1000000-0000-4000-8000-000000000001",
      type: "facture",
      numero: "F2026-951",
      statut: "envoyee",
      date_emission: "2026-12-01",
      echeance: "2027-12-31",
      client_nom: "Inès Martin",
      client_email: CLIENTE,
      lignes: [{ designation: "Coffret découverte", quantite: 2, prix_ht: 50, tva: 20 }],
      remise: 0,
      total_ht: 100,
      total_tva: 20,
      total_ttc: 120,
    });
    const avant = serveurs.recus().length;
    await d.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const recherche = await d.wait(async () => (await d.findElements(By.css('[class*="recherche-champ_"] input')))[0], 5_000);
    await recherche.sendKeys("F2026-951");
    await (await attendre(d, "Facture F2026-951")).click();
    await d.wait(
      async () => (await d.findElements(By.xpath('//*[@role="dialog"]//h2[normalize-space(.)="Facture F2026-951"]'))).length > 0,
      10_000,
      "la facture ne s'ouvre pas",
    );
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Envoyer par e-mail"]'))).click();
    await attendre(d, `Le mail part directement de ${BOITE}, avec le PDF en pièce jointe, et une copie reste dans tes Envoyés.`);
    await verifierAuxDeuxTailles(d, "envoi-document");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Envoyer avec le PDF"]'))).click();
    await attendre(d, `Envoyé à ${CLIENTE} avec le PDF`, 30_000);

    await d.wait(async () => serveurs.recus().length === avant + 1, 10_000, "le puits ne reçoit rien");
    const recu = serveurs.recus()[avant];
    expect(recu.enveloppe.rcpt_tos).toEqual([CLIENTE]);
    const {
      objet,
      pieces: [piece, ...autres],
    } = relire(recu.eml);
    expect(objet).toBe("Facture F2026-951 · Pelvarin");
    expect(autres).toEqual([]);
    expect(piece.nom).toBe("Facture F2026-951 - Inès Martin.pdf");
    expect(piece.octets.subarray(0, 5).toString()).toBe("%PDF-");
    const dossier = mkdtempSync(join(tmpdir(), "vestrio-envoi-e2e-"));
    writeFileSync(join(dossier, "piece.pdf"), piece.octets);
    const texteDuPdf = execFileSync("pdftotext", ["-enc", "UTF-8", join(dossier, "piece.pdf"), "-"], { encoding: "utf8" });
    expect(texteDuPdf).toContain("N° F2026-951");
    expect(texteDuPdf).toContain("Coffret découverte");

    await d.wait(async () => serveurs.messages(BOITE, "Sent").some((m) => m.includes("F2026-951")), 10_000, "pas de copie dans Sent");
    const copie = serveurs.messages(BOITE, "Sent").find((m) => m.includes("F2026-951"))!;
    expect(relire(copie).pieces[0].octets.equals(piece.octets)).toBe(true);
    // Back to the mails page for the cases after this one.
    await (await d.findElement(By.css('[role=dialog] button[aria-label="Fermer"]'))).click();
    await d.wait(async () => (await d.findElements(By.css("[role=dialog]"))).length === 0, 10_000, "l'éditeur ne se ferme pas");
    await allerA(d, "Mails");
  });
});

// The sorting journal and its undo, first on rows the service holds, then through a real pass of the
// batch command over the Dovecot inbox.
describe("le tri automatique dans la page Mails", () => {
  const PELVARIN = "e1000000-0000-4000-8000-000000000001";
  const EVENEMENT = "ee000000-0000-4000-8000-00000000e2e1";
  let camille: Connecte;

  const evenement = async () =>
    (await camille.rest(`/rest/v1/evenements?id=eq.${EVENEMENT}&select=id,statut`)) as { id: string; statut: string }[];

  beforeAll(async () => {
    camille = (await connecter("camille@pelvarin.test", MOT_DE_PASSE_GRAINES))!;
    serveurs.deposer(
      BOITE,
      "INBOX",
      message(
        { Subject: "Confirmation de votre rendez-vous", Date: "Tue, 15 Dec 2026 11:00:00 +0100", "Message-ID": "<rdv-tri@client.test>" },
        "Votre rendez-vous du 18 décembre à 14h est confirmé.",
      ),
    );
    await camille.rest("/rest/v1/evenements", "POST", {
      id: EVENEMENT,
      entreprise_id: PELVARIN,
      titre: "Inès Martin · Confirmation de votre rendez-vous",
      type: "rdv",
      debut: "2026-12-18T13:00:00Z",
      statut: "confirme",
      source: "mail",
      source_id: "rdv:rdv-tri@client.test:2026-12-18T13:00:00.000Z",
    });
    const commun = { entreprise_id: PELVARIN, boite: BOITE, dossier: "INBOX", expediteur: `Inès Martin <${CLIENTE}>` };
    await camille.rest("/rest/v1/tri_mails_journal", "POST", [
      {
        ...commun,
        cle: "rdv:rdv-tri@client.test:2026-12-18T13:00:00.000Z",
        type: "rdv",
        statut: "fait",
        methode: "texte",
        uid: 4,
        message_id: "rdv-tri@client.test",
        objet: "Confirmation de votre rendez-vous",
        resume: "ven. 18 déc. 14:00 · Inès Martin · Confirmation de votre rendez-vous",
        evenement_id: EVENEMENT,
        erreur: null,
      },
      {
        ...commun,
        cle: "ics:atelier@client.test",
        type: "rdv",
        statut: "erreur",
        methode: "ics",
        uid: 5,
        message_id: "atelier@client.test",
        objet: "Invitation : atelier",
        resume: "sam. 19 déc. 10:00 · Atelier",
        evenement_id: null,
        erreur: "Le service n'a pas répondu.",
      },
    ]);
    // The worker may already have passed over this inbox since it was connected: its cursor then stays.
    await camille
      .rest("/rest/v1/tri_mails_curseurs", "POST", {
        entreprise_id: PELVARIN,
        boite: BOITE,
        dossier: "INBOX",
        uid_validity: 1,
        dernier_uid: 5,
      })
      .catch((e: Error) => {
        if (!e.message.includes(" 409 ")) throw e;
      });
  });

  it("le panneau montre les chiffres, les réglages et le journal ; le bandeau d'un mail trié le retire de l'agenda", async () => {
    await (await d.findElement(entree("Réception"))).click();
    await (await d.findElement(entree("Tri automatique"))).click();
    await attendre(d, "Ce que Vestrio a trié");
    await attendre(d, "2 mails triés");
    await attendre(d, "Le service n'a pas répondu.");
    await verifierAuxDeuxTailles(d, "mails-tri");

    await (await d.findElement(entree("Réception"))).click();
    await (await d.findElement(By.css('button[aria-label="Actualiser"]'))).click();
    await ouvrir("Confirmation de votre rendez-vous");
    await attendre(d, "Rendez-vous trouvé : ven. 18 déc. 14:00 · Inès Martin · Confirmation de votre rendez-vous — Ajouté à l'agenda");
    await verifierAuxDeuxTailles(d, "mails-bandeau-tri");
    await (await d.findElement(By.xpath('//*[contains(@class, "tri-bandeau")]//button[normalize-space(.)="Retirer"]'))).click();
    await attendre(d, "Rendez-vous trouvé : ven. 18 déc. 14:00 · Inès Martin · Confirmation de votre rendez-vous — Retiré de l'agenda");
    expect(await evenement()).toEqual([]);
    const [ligneJournal] = (await camille.rest(`/rest/v1/tri_mails_journal?message_id=eq.rdv-tri@client.test&select=statut`)) as {
      statut: string;
    }[];
    expect(ligneJournal.statut).toBe("annule");
  });

  it(
    "« Trier maintenant » range l'invitation d'une boîte Dovecot dans l'agenda et la facture " +
      "d'un fournisseur dans Factures reçues, le journal les montre, et Annuler retire " +
      "l'invitation",
    async () => {
      const invitation = [
        "BEGIN:VCALENDAR",
        "VERSION:2.0",
        "METHOD:REQUEST",
        "BEGIN:VEVENT",
        "UID:coupe-e2e@client.test",
        "DTSTART;TZID=Romance Standard Time:20261222T140000",
        "DTEND;TZID=Romance Standard Time:20261222T150000",
        "SUMMARY:Coupe et couleur",
        "END:VEVENT",
        "END:VCALENDAR",
      ].join("\r\n");
      serveurs.deposer(
        BOITE,
        "INBOX",
        message(
          {
            Subject: "Invitation : Coupe et couleur",
            Date: "Wed, 16 Dec 2026 09:00:00 +0100",
            "Message-ID": "<invitation-e2e@client.test>",
          },
          invitation,
          "text/calendar; charset=utf-8; method=REQUEST",
        ),
      );
      const limite = "limite-facture";
      const scan = Buffer.from("%PDF-1.4\n% facture scannée\n%%EOF\n").toString("base64");
      serveurs.deposer(
        BOITE,
        "INBOX",
        message(
          {
            From: "Papeterie Morel <compta@morel.test>",
            Subject: "Votre facture de décembre",
            Date: "Wed, 16 Dec 2026 09:30:00 +0100",
            "Message-ID": "<facture-e2e@morel.test>",
          },
          [
            `--${limite}`,
            "Content-Type: text/plain; charset=utf-8",
            "",
            "Bonjour,\nMontant TTC : 96,00 €\nMerci.",
            `--${limite}`,
            "Content-Type: application/pdf",
            'Content-Disposition: attachment; filename="scan-decembre.pdf"',
            "Content-Transfer-Encoding: base64",
            "",
            scan,
            `--${limite}--`,
          ].join("\n"),
          `multipart/mixed; boundary="${limite}"`,
        ),
      );
      await (await d.findElement(entree("Tri automatique"))).click();
      await (await d.findElement(By.xpath('//button[normalize-space(.)="Trier maintenant"]'))).click();
      await attendre(d, "Vestrio a trié 2 mails : 1 à l'agenda, 1 facture");
      await attendre(d, "Votre facture de décembre");
      const recues = (await camille.rest(
        "/rest/v1/factures_recues?source=eq.mail&select=fournisseur_nom,montant_ttc,lu_auto,fichier_nom",
      )) as Record<string, unknown>[];
      expect(recues).toEqual([{ fournisseur_nom: "Papeterie Morel", montant_ttc: 96, lu_auto: false, fichier_nom: "scan-decembre.pdf" }]);
      await verifierAuxDeuxTailles(d, "mails-tri-facture");
      const [ev] = (await camille.rest("/rest/v1/evenements?source_id=eq.ics:coupe-e2e@client.test&select=id,debut")) as {
        id: string;
        debut: string;
      }[];
      expect(Date.parse(ev.debut)).toBe(Date.parse("2026-12-22T13:00:00Z"));
      await attendre(d, "Invitation : Coupe et couleur");
      const ligne = await d.findElement(By.xpath('//tr[.//*[normalize-space(.)="Invitation : Coupe et couleur"]]'));
      await (await ligne.findElement(By.xpath('.//button[normalize-space(.)="Annuler"]'))).click();
      await attendre(d, "Retiré de l'agenda");
      expect(await camille.rest(`/rest/v1/evenements?id=eq.${ev.id}&select=id`)).toEqual([]);
    },
  );
});

// Last: the cases above work in the connected mailbox.
describe("débrancher", () => {
  it("débranche la boîte : son mot de passe quitte le trousseau et la page revient au branchement", async () => {
    await (await d.findElement(entree("Réception"))).click();
    await (
      await d.wait(
        async () => (await d.findElements(By.xpath('//nav[@aria-label="Boîtes mail"]//button[normalize-space(.)="Débrancher"]')))[0],
        10_000,
        "pas de bouton « Débrancher »",
      )
    ).click();
    await confirmerDialogue(d);
    await attendre(d, "Brancher la boîte mail");
    expect(serveurs.motDePasseTrousseau("pelvarin", BOITE)).toBeNull();
    expect(fichiersDe(home).some((f) => f.endsWith("mail-pelvarin.json"))).toBe(false);
    await verifierAuxDeuxTailles(d, "mails-debranchee");
  });
});
