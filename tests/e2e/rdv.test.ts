// Appointments in the real program and the public pages in a real browser, against the stand-in
// and the native suite's mail servers: a booking made on the firm's booking page shows in the
// program's agenda without reloading; accepting it mails the confirmation; the automatic reminder
// reaches the SMTP sink with its answer and unsubscribe links, and following them in the browser
// records the answer and the refusal of messages. An appointment dragged with the mouse onto another day
// of the week moves there at the same time.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { decalerJourIso, instantParis, jourDeSemaineIso, jourParis, texteParis } from "../../ui/kit/paris";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, ouvrirPelvarin, texte } from "./outils/pelvarin";
import { ADRESSE, commeService, demarrerServiceLocal, type ServiceLocal } from "./outils/service";
import { demarrerServeursMail, MOT_DE_PASSE_MAIL, type ServeursMail } from "./outils/serveursMail";
import { demarrerNavigateur, demarrerVestrio, type Navigateur, type SessionVestrio } from "./outils/vestrio";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const BOITE = "boutique@pelvarin.test";
const CLIENTE = "jeanne@client.test";
const NOM = `Jeanne "><script>document.title="pris"</script>`;
const JOURNEE = ["08:00", "12:00", "13:00", "20:00"];

let serveurs: ServeursMail;
let service: ServiceLocal;
let vestrio: SessionVestrio;
let navigateur: Navigateur;
let d: WebDriver;
let n: WebDriver;

async function remplir(libelle: string, valeur: string) {
  const e = await d.findElement(By.css(`input[aria-label="${libelle}"]`));
  await e.clear();
  await e.sendKeys(valeur);
}

async function brancherBoite() {
  await allerA(d, "Mails");
  await attendre(d, "Brancher la boîte mail");
  await (await d.findElement(By.xpath('//button[normalize-space(.)="Autre"]'))).click();
  await remplir("Adresse e-mail", BOITE);
  await remplir("Mot de passe d'application", MOT_DE_PASSE_MAIL);
  await remplir("Serveur IMAP", "localhost");
  await remplir("Port IMAP", String(serveurs.portImap));
  await remplir("Serveur SMTP", "localhost");
  await remplir("Port SMTP", String(serveurs.portSmtp));
  await (await d.findElement(By.xpath('//button[normalize-space(.)="Brancher la boîte"]'))).click();
  await attendre(d, "Réception", 30_000);
}

/** The text of a received message, each MIME part decoded by its own transfer encoding. */
function corpsTexte(eml: string): string {
  return eml
    .replace(/\r\n/g, "\n")
    .split(/\n--[^\n]+\n/)
    .map((partie) => {
      const [entetes, ...reste] = partie.split("\n\n");
      const corps = reste.join("\n\n");
      if (/^Content-Transfer-Encoding:\s*base64/im.test(entetes)) return Buffer.from(corps.replace(/\s+/g, ""), "base64").toString("utf8");
      if (/^Content-Transfer-Encoding:\s*quoted-printable/im.test(entetes)) {
        const octets = corps.replace(/=\n/g, "").replace(/=([0-9A-F]{2})/gi, (_, h: string) => String.fromCharCode(parseInt(h, 16)));
        return Buffer.from(octets, "latin1").toString("utf8");
      }
      return corps;
    })
    .join("\n");
}

const lire = async <T>(chemin: string) => (await commeService(chemin)) as T[];

async function cliquer(driver: WebDriver, xpath: string) {
  await (await driver.wait(async () => (await driver.findElements(By.xpath(xpath)))[0], 10_000, `pas de ${xpath}`)).click();
}

beforeAll(async () => {
  serveurs = await demarrerServeursMail([BOITE]);
  service = await demarrerServiceLocal();
  const horaires = Object.fromEntries(["lun", "mar", "mer", "jeu", "ven", "sam", "dim"].map((j) => [j, JOURNEE]));
  await commeService(`/rest/v1/entreprises?id=eq.${PELVARIN}`, "PATCH", { horaires });
  await commeService("/rest/v1/reservation_reglages", "POST", {
    entreprise_id: PELVARIN,
    actif: true,
    delai_min_heures: 2,
    confirmation: "manuelle",
  });
  await commeService("/rest/v1/produits", "POST", {
    entreprise_id: PELVARIN,
    nom: "Bain et coupe",
    type: "prestation",
    duree_min: 45,
    prix_ht: 25,
    tva: 20,
    actif: true,
  });
  vestrio = await demarrerVestrio({ binaire: serveurs.binaire });
  d = vestrio.driver;
  navigateur = await demarrerNavigateur();
  n = navigateur.driver;
  await ouvrirPelvarin(d);
});

afterAll(async () => {
  try {
    await Promise.all([vestrio?.arreter(), navigateur?.arreter()]);
  } finally {
    await Promise.all([service?.arreter(), serveurs?.arreter()]);
  }
});

describe("les rendez-vous et les pages publiques", () => {
  it("une réservation faite sur la page publique arrive dans l'agenda du programme sans recharger", async () => {
    await brancherBoite();
    await allerA(d, "Rendez-vous");
    await verifierAuxDeuxTailles(d, "rdv-semaine");
    await n.get(`${ADRESSE}/functions/v1/reserver?e=pelvarin`);
    await cliquer(n, '//a[contains(., "Bain et coupe")]');
    const creneau = await n.wait(async () => (await n.findElements(By.css('input[name="debut"]')))[0], 10_000, "pas de créneau");
    const debut = await creneau.getAttribute("value");
    await creneau.click();
    await (await n.findElement(By.id("nom"))).sendKeys(NOM);
    await (await n.findElement(By.id("email"))).sendKeys(CLIENTE);
    await (await n.findElement(By.id("note"))).sendKeys("<b>chien craintif</b>");
    await (await n.findElement(By.css("button[type=submit]"))).click();
    await n.wait(
      async () => (await n.findElements(By.xpath('//h2[normalize-space(.)="Demande envoyée"]'))).length > 0,
      10_000,
      "la demande n'est pas envoyée",
    );
    expect(await n.getTitle()).toBe("Demande envoyée");

    // The same slot asked again from the page the customer kept open is refused.
    await n.navigate().back();
    await n.navigate().refresh();
    const encore = await n.findElements(By.css(`input[name="debut"][value="${debut}"]`));
    expect(encore).toEqual([]);

    const ligne = await d.wait(
      async () => {
        for (const e of await d.findElements(By.css("[data-demande]"))) if ((await e.getText()).startsWith(NOM)) return e;
        return undefined;
      },
      15_000,
      "la demande n'arrive pas dans l'agenda",
    );
    expect(await d.getTitle()).not.toBe("pris");
    expect(await ligne.getText()).toContain("« <b>chien craintif</b> »");
    await verifierAuxDeuxTailles(d, "rdv-demande");
    await (await ligne.findElement(By.xpath('.//button[normalize-space(.)="Accepter"]'))).click();
    // The name holds quotes that no XPath literal carries: the page's text is read instead.
    await d.wait(
      async () =>
        d.executeScript<boolean>(
          "return document.body.innerText.includes(arguments[0])",
          `Accepté · ${NOM} a reçu la confirmation par e-mail`,
        ),
      20_000,
      "pas de confirmation de l'acceptation",
    );
    await d.wait(
      async () => serveurs.recus().some((r) => r.enveloppe.rcpt_tos.includes(CLIENTE)),
      20_000,
      "pas de confirmation dans le puits",
    );
    const [rdv] = await lire<{ statut: string }>(`/rest/v1/evenements?entreprise_id=eq.${PELVARIN}&source=eq.reservation&select=statut`);
    expect(rdv.statut).toBe("confirme");
  });

  it("le rappel reçu porte des liens qui enregistrent la réponse et la désinscription", async () => {
    // Reminders switched on now: the program's background sender takes the reminder at once.
    await commeService("/rest/v1/rappels_reglages", "POST", {
      entreprise_id: PELVARIN,
      actif: true,
      actif_depuis: new Date().toISOString(),
      veille: false,
      avant: true,
      avant_heures: 48,
    });
    const rappel = await d.wait(
      async () => serveurs.recus().find((r) => corpsTexte(r.eml).includes("Petit rappel : vous avez rendez-vous chez Pelvarin")),
      30_000,
      "le rappel n'arrive pas dans le puits",
    );
    expect(rappel.enveloppe.rcpt_tos).toEqual([CLIENTE]);
    const corps = corpsTexte(rappel.eml);
    const oui = corps.match(/Je confirme : (\S+)/)?.[1];
    const desinscription = corps.match(/Pour ne plus recevoir nos messages : (\S+)/)?.[1];
    expect(oui).toMatch(/\/functions\/v1\/rdv\?t=[0-9a-f]{64}&r=oui$/);
    expect(desinscription).toMatch(/\/functions\/v1\/desinscription\?t=[0-9a-f]{64}$/);
    // The row is ended once the mail server has answered, just after the sink holds the message.
    await d.wait(
      async () =>
        (await lire<{ statut: string }>(`/rest/v1/rappels_envois?entreprise_id=eq.${PELVARIN}&type=eq.avant&select=statut`))[0]?.statut ===
        "envoye",
      10_000,
      "le rappel n'est pas marqué envoyé",
    );

    await n.get(oui!);
    await cliquer(n, '//button[normalize-space(.)="Je confirme ma venue"]');
    await n.wait(
      async () => (await n.findElements(By.xpath('//h1[normalize-space(.)="Merci, c\'est confirmé"]'))).length > 0,
      10_000,
      "la réponse n'est pas enregistrée",
    );
    const [reponse] = await lire<{ rappel_reponse: string; statut: string }>(
      `/rest/v1/evenements?entreprise_id=eq.${PELVARIN}&source=eq.reservation&select=rappel_reponse,statut`,
    );
    expect(reponse).toEqual({ rappel_reponse: "confirme", statut: "confirme" });
    await n.get(oui!);
    await n.wait(
      async () => (await n.findElements(By.xpath('//h1[normalize-space(.)="Réponse déjà enregistrée"]'))).length > 0,
      10_000,
      "le lien resservi ne le dit pas",
    );

    await n.get(desinscription!);
    await cliquer(n, '//button[normalize-space(.)="Ne plus recevoir de messages"]');
    await n.wait(
      async () => (await n.findElements(By.xpath('//h1[normalize-space(.)="C\'est noté"]'))).length > 0,
      10_000,
      "la désinscription n'est pas enregistrée",
    );
    const [client] = await lire<{ accepte_messages: boolean | null }>(
      `/rest/v1/contacts?entreprise_id=eq.${PELVARIN}&email=eq.${CLIENTE}&select=accepte_messages`,
    );
    expect(client.accepte_messages).toBe(false);

    // The agenda's tabs in the app bar, beside « Rendez-vous ».
    await (await attendre(d, "Rappels")).click();
    await attendre(d, "Rappels clients");
    await attendre(d, "Confirmé", 15_000);
    await verifierAuxDeuxTailles(d, "rappels-a-venir");
    await (await d.findElement(texte("Journal"))).click();
    await attendre(d, "Réponse du client");
    await verifierAuxDeuxTailles(d, "rappels-journal");
  });

  it("un rendez-vous glissé à la souris sur un autre jour de la semaine y passe, à la même heure", async () => {
    // The firm's week and hours are Paris ones, whatever the zone of the computer running the test.
    const aujourdhui = jourParis();
    const lundi = decalerJourIso(aujourdhui, -((jourDeSemaineIso(aujourdhui) + 6) % 7));
    const jour = (i: number, heures = 0) => instantParis(decalerJourIso(lundi, i), heures);
    const source = 1;
    const cible = 3;
    const debut = jour(source, 14);
    // A title of its own on each try, so that a second try never reads the first one's appointment.
    const titre = `Coupe à déplacer ${Date.now()}`;
    await commeService("/rest/v1/evenements", "POST", {
      entreprise_id: PELVARIN,
      type: "rdv",
      titre,
      debut: debut.toISOString(),
      fin: new Date(debut.getTime() + 3_600_000).toISOString(),
      journee: false,
      statut: "prevu",
    });
    // The week is read afresh: the window is reloaded, whatever the change feeds delivered.
    await d.navigate().refresh();
    await d.wait(
      async () => (await d.findElements(By.css('nav[aria-label="Applications"]'))).length > 0,
      20_000,
      "l'écran principal ne revient pas",
    );
    await allerA(d, "Rendez-vous");
    const carte = (i: number) => By.xpath(`//*[@data-jour="${i}"]//*[@data-rdv][.//span[normalize-space(.)=${JSON.stringify(titre)}]]`);
    const elle = await d.wait(async () => (await d.findElements(carte(source)))[0], 15_000, "le rendez-vous n'est pas dans sa colonne");
    const colonne = await d.findElement(By.css(`[data-jour="${cible}"]`));
    await d.actions().move({ origin: elle }).press().move({ origin: elle, x: 20, y: 0 }).move({ origin: colonne }).release().perform();
    const attendu = `Déplacé au ${texteParis(jour(cible), { weekday: "long", day: "numeric" })} à 14:00`;
    await attendre(d, attendu);
    await d.wait(
      async () => (await d.findElements(carte(cible))).length > 0,
      10_000,
      "le rendez-vous n'est pas dans la colonne du jour visé",
    );
    expect(await d.findElements(By.xpath('//*[@role="dialog"]'))).toEqual([]);
    const [rdv] = await lire<{ debut: string; fin: string }>(
      `/rest/v1/evenements?entreprise_id=eq.${PELVARIN}&titre=eq.${encodeURIComponent(titre)}&select=debut,fin`,
    );
    const nouveauDebut = jour(cible, 14);
    expect([Date.parse(rdv.debut), Date.parse(rdv.fin)]).toEqual([nouveauDebut.getTime(), nouveauDebut.getTime() + 3_600_000]);
    await verifierAuxDeuxTailles(d, "rdv-glisse");
  });
});
