// Measures the mails page of the real window on a 10,000-message inbox served by Dovecot: the time
// from the click on the page to its first rows, then from each « Plus anciens » to the next page
// shown, for five pages. Figures only: nothing here passes or fails on a time. Run it with
// outils/mesurer-mails.
import { afterAll, beforeAll, test } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { allerA, ouvrirPelvarin } from "../outils/pelvarin";
import { demarrerServiceLocal, type ServiceLocal } from "../outils/service";
import { demarrerServeursMail, MOT_DE_PASSE_MAIL, type ServeursMail } from "../outils/serveursMail";
import { demarrerVestrio, type SessionVestrio } from "../outils/vestrio";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 3);
const NOMBRE = 10_000;
const BOITE = "banc@pelvarin.test";

let serveurs: ServeursMail;
let service: ServiceLocal;
let vestrio: SessionVestrio;

function message(i: number): string {
  const date = new Date(Date.UTC(2026, 0, 1) + i * 3_600_000).toUTCString().replace("GMT", "+0000");
  return [
    `From: Client ${i % 97} <client${i % 97}@exemple.test>`,
    `To: ${BOITE}`,
    `Subject: Commande numéro ${i}`,
    `Date: ${date}`,
    `Message-ID: <m${i}@exemple.test>`,
    "MIME-Version: 1.0",
    "Content-Type: text/plain; charset=utf-8",
    "",
    `Bonjour, voici la commande ${i}.`,
    "",
  ].join("\r\n");
}

async function jusqua(d: WebDriver, texte: string): Promise<void> {
  try {
    await d.wait(
      async () => (await d.findElements(By.xpath(`//footer//span[normalize-space(.)=${JSON.stringify(texte)}]`))).length > 0,
      120_000,
    );
  } catch {
    const pied = await d.executeScript(
      "return [...document.querySelectorAll('[role=alert], footer')].map((e) => e.textContent).join(' | ')",
    );
    throw new Error(`« ${texte} » ne vient pas ; la page montre : ${String(pied)}`);
  }
}

const mediane = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

beforeAll(async () => {
  serveurs = await demarrerServeursMail([BOITE]);
  serveurs.deposerEnNombre(
    BOITE,
    Array.from({ length: NOMBRE }, (_, i) => message(i)),
  );
  service = await demarrerServiceLocal();
  vestrio = await demarrerVestrio({ binaire: serveurs.binaire });
  // Connected before signing in, so the page's first look at the mailboxes already finds it.
  const reponse = await vestrio.invoke("mail_brancher", {
    entreprise: "pelvarin",
    reglage: {
      email: BOITE,
      nom: "Banc",
      imap_hote: "localhost",
      imap_port: serveurs.portImap,
      smtp_hote: "localhost",
      smtp_port: serveurs.portSmtp,
      mot_de_passe: MOT_DE_PASSE_MAIL,
    },
  });
  if ("ko" in reponse) throw new Error(reponse.ko);
  await ouvrirPelvarin(vestrio.driver);
});

afterAll(async () => {
  try {
    await vestrio?.arreter();
  } finally {
    await Promise.all([service?.arreter(), serveurs?.arreter()]);
  }
});

test(`page Mails sur ${NOMBRE} messages`, async () => {
  const d = vestrio.driver;
  const ouvertures: number[] = [];
  const pages: number[][] = [];
  for (let tour = 0; tour < TOURS; tour += 1) {
    await allerA(d, "Clients");
    const debut = performance.now();
    await allerA(d, "Mails");
    await jusqua(d, `1–40 sur ${NOMBRE}`);
    ouvertures.push(performance.now() - debut);
    const tours: number[] = [];
    for (let page = 1; page <= 5; page += 1) {
      const bouton = await d.findElement(By.xpath('//button[normalize-space(.)="Plus anciens"]'));
      const avant = performance.now();
      await bouton.click();
      await jusqua(d, `${page * 40 + 1}–${(page + 1) * 40} sur ${NOMBRE}`);
      await d.executeScript(`const l = document.querySelector('ul[aria-label="Mails"]'); l?.parentElement?.scrollTo(0, l.scrollHeight);`);
      tours.push(performance.now() - avant);
    }
    pages.push(tours);
    console.log(`tour ${tour + 1} : ouverture ${ouvertures[tour].toFixed(0)} ms ; pages ${tours.map((t) => t.toFixed(0)).join(" / ")} ms`);
  }
  const parPage = pages.flat();
  console.log(
    `ouverture de la page (clic → « 1–40 sur ${NOMBRE} ») : min ${Math.min(...ouvertures).toFixed(0)} / médiane ` +
      `${mediane(ouvertures).toFixed(0)} / max ${Math.max(...ouvertures).toFixed(0)} ms`,
  );
  console.log(
    `page suivante (clic → page affichée) : min ${Math.min(...parPage).toFixed(0)} / médiane ` +
      `${mediane(parPage).toFixed(0)} / max ${Math.max(...parPage).toFixed(0)} ms`,
  );
  console.log(`cinq pages de suite : médiane ${mediane(pages.map((t) => t.reduce((s, x) => s + x, 0))).toFixed(0)} ms`);
});
