// Tasks and the team calendar in the real program, with a second member signed in through the
// official client beside it: a task the other member files shows on the board without reloading; a
// task typed in the window reaches the other member's change feed; a repeating task marked done in
// the window is continued by the service; two people put on one task and a board's column dragged to
// another place reach the other member, and his own reorder shows in the window; the week view shows
// a weekly series on its Paris day and hour whatever the computer's zone, and a series dragged an hour
// down moves whole; an appointment's editor tells where its reminder stands.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { By, Key, type WebDriver, type WebElement } from "selenium-webdriver";
import WebSocket from "ws";
import { dateCourteParis, decalerJourIso, instantParis, jourDeSemaineIso, jourParis, lundiIso } from "../../ui/kit/paris";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { choisirDansMenu } from "./outils/menus";
import { attendre, dansPelvarin } from "./outils/pelvarin";
import { ADRESSE, CLE, commeService, MOT_DE_PASSE_GRAINES } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const vestrio = dansPelvarin();
let lucas: SupabaseClient;

beforeAll(async () => {
  lucas = createClient(ADRESSE, CLE, {
    auth: { persistSession: false, autoRefreshToken: false },
    realtime: { transport: WebSocket as never },
  });
  const { error } = await lucas.auth.signInWithPassword({ email: "lucas@pelvarin.test", password: MOT_DE_PASSE_GRAINES });
  if (error) throw error;
});
afterAll(async () => {
  await lucas?.removeAllChannels();
  await lucas?.auth.signOut();
});

const jour = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;

async function ouvrirAppli(d: WebDriver, appli: string, attendu: string) {
  await (await d.findElement(By.css(`${classe("barre-applis")} button[data-appli=${appli}]`))).click();
  await attendre(d, attendu, 15_000);
}

async function cliquerTexte(d: WebDriver, contenu: string) {
  await (await attendre(d, contenu)).click();
}

/** Changes on one firm table as the other member's client receives them. */
async function suivre(table: string): Promise<Record<string, unknown>[]> {
  const recus: Record<string, unknown>[] = [];
  const canal = lucas
    .channel(`essai-${table}-${Date.now()}`)
    .on(
      "postgres_changes" as never,
      { event: "*", schema: "public", table, filter: `entreprise_id=eq.${PELVARIN}` } as never,
      (p: { new: Record<string, unknown> }) => recus.push(p.new),
    );
  await new Promise<void>((ok, ko) =>
    canal.subscribe((etat, err) => {
      if (etat === "SUBSCRIBED") ok();
      else if (etat === "CHANNEL_ERROR" || etat === "TIMED_OUT") ko(err ?? new Error(etat));
    }),
  );
  return recus;
}

/** Drags one element onto another through the page's own drag events, as the desktop's drag and drop delivers them. */
async function glisserSur(d: WebDriver, source: WebElement, cible: WebElement) {
  await d.executeScript(
    `
    const [source, cible] = arguments;
    const transfert = new DataTransfer();
    const envoyer = (el, type) => el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfert }));
    envoyer(source, "dragstart");
    envoyer(cible, "dragenter");
    envoyer(cible, "dragover");
    envoyer(cible, "drop");
    envoyer(source, "dragend");`,
    source,
    cible,
  );
}

const ordreDesColonnes = (d: WebDriver) =>
  d.executeScript<string[]>(`return [...document.querySelectorAll("main section[aria-label]")].map((s) => s.getAttribute("aria-label"));`);

async function attendreQue(condition: () => boolean, delai: number, message: string) {
  const fin = Date.now() + delai;
  while (!condition()) {
    if (Date.now() > fin) throw new Error(message);
    await new Promise((r) => setTimeout(r, 25));
  }
}

describe("tâches", () => {
  it("une tâche déposée par un autre membre arrive sur le tableau sans recharger", async () => {
    const d = vestrio.driver;
    await ouvrirAppli(d, "taches", "Préparer les colis de la semaine");
    await verifierAuxDeuxTailles(d, "tâches liste");
    await (await d.findElement(By.xpath('//div[@role="tablist"]/button[normalize-space(.)="Tableau"]'))).click();
    await d.wait(
      async () => (await d.findElements(By.css('section[aria-label="À faire"]'))).length > 0,
      10_000,
      "le tableau ne s'affiche pas",
    );
    await verifierAuxDeuxTailles(d, "tâches tableau");
    await d.executeScript("window.__marqueEssai = 1;");
    const { error } = await lucas
      .from("taches")
      .insert({ entreprise_id: PELVARIN, titre: "Vider la réserve", statut: "a_faire", ordre: 10 });
    expect(error).toBeNull();
    const carte = By.xpath('//section[@aria-label="À faire"]//*[normalize-space(.)="Vider la réserve"]');
    await d.wait(async () => (await d.findElements(carte)).length > 0, 15_000, "la tâche de Lucas n'arrive pas en direct");
    expect(await d.executeScript("return window.__marqueEssai;"), "the page was not reloaded").toBe(1);
  });

  it("une tâche tapée dans la fenêtre arrive chez l'autre membre, sa colonne et son ordre avec", async () => {
    const d = vestrio.driver;
    const recus = await suivre("taches");
    const saisie = await d.findElement(By.css('input[aria-label="Ajouter une tâche dans En cours"]'));
    await saisie.sendKeys("Étiqueter les pots", Key.ENTER);
    await attendreQue(() => recus.some((r) => r.titre === "Étiqueter les pots"), 15_000, "Lucas ne reçoit pas la tâche");
    const recue = recus.find((r) => r.titre === "Étiqueter les pots")!;
    expect(recue).toMatchObject({
      statut: "en_cours",
      tableau_id: null,
      colonne: null,
      priorite: "normale",
      etiquettes: [],
      checklist: [],
    });
    const { data } = await lucas.from("taches").select("ordre").eq("entreprise_id", PELVARIN).eq("statut", "en_cours");
    expect(recue.ordre).toBe(Math.max(...(data ?? []).map((t) => t.ordre as number)));
  });

  it("une tâche répétée marquée faite dans la fenêtre est continuée par le service", async () => {
    const d = vestrio.driver;
    const hier = new Date(Date.now() - 86_400_000);
    const { error } = await lucas.from("taches").insert({
      entreprise_id: PELVARIN,
      titre: "Arroser les plantes",
      statut: "a_faire",
      ordre: 20,
      echeance: jour(hier),
      repetition: { freq: "semaine", intervalle: 1, jusqua: null },
    });
    expect(error).toBeNull();
    const caseFaite = By.xpath('//input[@type="checkbox"][following-sibling::button//strong[normalize-space(.)="Arroser les plantes"]]');
    await (await d.wait(async () => (await d.findElements(caseFaite))[0], 10_000, "la tâche répétée n'arrive pas")).click();
    const suivante = new Date(hier.getFullYear(), hier.getMonth(), hier.getDate() + 7, 12);
    await attendre(d, `Fait. La prochaine est prévue le ${suivante.toLocaleDateString("fr-FR", { day: "numeric", month: "short" })}`);
    const { data } = await lucas
      .from("taches")
      .select("statut, echeance, repetition")
      .eq("titre", "Arroser les plantes")
      .order("created_at");
    expect(data).toEqual([
      { statut: "fait", echeance: jour(hier), repetition: { freq: "semaine", intervalle: 1, jusqua: null, passee: true } },
      { statut: "a_faire", echeance: jour(suivante), repetition: { freq: "semaine", intervalle: 1, jusqua: null, passee: false } },
    ]);
    await d.wait(
      async () =>
        (await d.findElements(By.xpath('//section[@aria-label="À faire"]//strong[normalize-space(.)="Arroser les plantes"]'))).length > 0,
      10_000,
      "la tâche suivante ne s'affiche pas",
    );
  });

  it("le tiroir d'une tâche enregistre ses changements et ses commentaires", async () => {
    const d = vestrio.driver;
    await cliquerTexte(d, "Vider la réserve");
    await d.wait(async () => (await d.findElements(By.css(".tiroir"))).length > 0, 10_000, "le tiroir ne s'ouvre pas");
    await verifierAuxDeuxTailles(d, "tiroir tâche");
    const estime = await d.findElement(By.css('input[aria-label="Temps prévu"]'));
    await estime.sendKeys("1h");
    const passe = await d.findElement(By.css('input[aria-label="Temps passé"]'));
    await passe.click();
    await passe.sendKeys("1,5 h");
    await (await d.findElement(By.css('textarea[aria-label="Nouveau commentaire"]'))).click();
    await attendre(d, "150 %", 15_000);
    await (await d.findElement(By.css('textarea[aria-label="Nouveau commentaire"]'))).sendKeys("Je m'en occupe demain", Key.ENTER);
    await attendre(d, "Je m'en occupe demain");
    const { data } = await lucas.from("taches").select("id, temps_estime_min, temps_passe_min").eq("titre", "Vider la réserve").single();
    expect(data).toMatchObject({ temps_estime_min: 60, temps_passe_min: 90 });
    const commentaires = await lucas.from("tache_commentaires").select("texte, auteur").eq("tache_id", data!.id);
    expect(commentaires.data).toEqual([{ texte: "Je m'en occupe demain", auteur: "a1000000-0000-4000-8000-000000000001" }]);
    await d.actions().sendKeys(Key.ESCAPE).perform();
    await d.wait(async () => (await d.findElements(By.css(".tiroir"))).length === 0, 10_000, "le tiroir ne se ferme pas");
  });
  it("deux personnes sur une tâche et une colonne glissée arrivent chez l'autre membre, et son changement d'ordre s'affiche", async () => {
    const d = vestrio.driver;
    const CAMILLE = "a1000000-0000-4000-8000-000000000001";
    const LUCAS = "a1000000-0000-4000-8000-000000000002";
    const { data: tableau, error } = await lucas
      .from("tableaux")
      .insert({ entreprise_id: PELVARIN, nom: "Vitrine", ordre: 5 })
      .select("id")
      .single();
    expect(error).toBeNull();
    const { data: tache } = await lucas
      .from("taches")
      .insert({
        entreprise_id: PELVARIN,
        titre: "Habiller la vitrine",
        statut: "a_faire",
        tableau_id: tableau!.id,
        colonne: "a_faire",
        ordre: 30,
      })
      .select("id")
      .single();
    await choisirDansMenu(
      d,
      By.css(`button${classe("titrePortee")}`),
      By.xpath('//*[@role="menuitem"][contains(normalize-space(.), "Vitrine")]'),
      15_000,
    );
    await cliquerTexte(d, "Habiller la vitrine");
    await d.wait(async () => (await d.findElements(By.css(".tiroir"))).length > 0, 10_000, "le tiroir ne s'ouvre pas");
    for (const nom of ["Camille", "Lucas"]) {
      await choisirDansMenu(
        d,
        By.xpath('//*[contains(@class, "tiroir")]//button[normalize-space(.)="Assigner à"]'),
        By.xpath(`//*[@role="menuitem"][contains(normalize-space(.), "${nom}")]`),
      );
      await d.wait(
        async () =>
          (await d.findElements(By.xpath(`//*[contains(@class, "tiroir")]//button[starts-with(@aria-label, "Retirer ${nom}")]`))).length >
          0,
        10_000,
        `${nom} n'apparaît pas parmi les assignés`,
      );
    }
    const lue = async () => (await lucas.from("taches").select("assigne, assignes").eq("id", tache!.id).single()).data;
    await d.wait(
      async () => JSON.stringify(await lue()) === JSON.stringify({ assigne: CAMILLE, assignes: [CAMILLE, LUCAS] }),
      10_000,
      `Lucas ne lit pas les deux personnes : ${JSON.stringify(await lue())}`,
    );
    await verifierAuxDeuxTailles(d, "tiroir tâche à plusieurs");
    await d.actions().sendKeys(Key.ESCAPE).perform();
    const avatars = By.xpath(
      '//*[@data-tache][.//strong[normalize-space(.)="Habiller la vitrine"]]//*[contains(concat(" ", @class, " "), " avatar ")]',
    );
    await d.wait(async () => (await d.findElements(avatars)).length === 2, 10_000, "la carte ne montre pas les deux personnes");

    const recus = await suivre("tableaux");
    await glisserSur(
      d,
      await d.findElement(By.css('section[aria-label="Fait"] header')),
      await d.findElement(By.css('section[aria-label="À faire"]')),
    );
    await attendreQue(() => recus.some((r) => r.id === tableau!.id), 15_000, "Lucas ne reçoit pas le nouvel ordre des colonnes");
    const recu = recus.filter((r) => r.id === tableau!.id).at(-1)!;
    expect((recu.colonnes as { id: string }[]).map((c) => c.id)).toEqual(["fait", "a_faire", "en_cours"]);
    expect(await ordreDesColonnes(d)).toEqual(["Fait", "À faire", "En cours"]);
    await verifierAuxDeuxTailles(d, "tâches colonne déplacée");

    const { error: refus } = await lucas
      .from("tableaux")
      .update({
        colonnes: [
          { id: "a_faire", nom: "À faire", fait: false },
          { id: "en_cours", nom: "En cours", fait: false },
          { id: "fait", nom: "Fait", fait: true },
        ],
      })
      .eq("id", tableau!.id);
    expect(refus).toBeNull();
    await d.wait(
      async () => JSON.stringify(await ordreDesColonnes(d)) === JSON.stringify(["À faire", "En cours", "Fait"]),
      15_000,
      "l'ordre remis par Lucas ne s'affiche pas",
    );
  });
});

describe("planning", () => {
  it("la semaine montre une série hebdomadaire à son jour et à son heure, glissée d'une heure elle se déplace entière", async () => {
    const d = vestrio.driver;
    // The firm's week and hours are Paris ones, whatever the zone of the computer running the test.
    const lundi = lundiIso(jourParis());
    const premierJour = decalerJourIso(lundi, -20);
    const origine = instantParis(premierJour, 10);
    const { error } = await lucas.from("evenements").insert({
      entreprise_id: PELVARIN,
      titre: "Livraison du marché",
      type: "rdv",
      debut: origine.toISOString(),
      fin: new Date(origine.getTime() + 3_600_000).toISOString(),
      repetition: { freq: "semaine", jusqua: null },
    });
    expect(error).toBeNull();
    await ouvrirAppli(d, "agenda", "Semaine");
    const bloc = By.xpath('//*[@data-cle][.//strong[normalize-space(.)="Livraison du marché"]]');
    const trouve = await d.wait(async () => (await d.findElements(bloc))[0], 15_000, "la série n'est pas dans la semaine");
    const cle = await trouve.getAttribute("data-cle");
    const attendu = decalerJourIso(lundi, (jourDeSemaineIso(premierJour) + 6) % 7);
    expect(cle.endsWith(`@${attendu}`)).toBe(true);
    // The block's text as drawn: the driver's own reading of it comes back empty since its lines are cut with an ellipsis.
    expect(await d.executeScript("return arguments[0].innerText;", trouve)).toContain("10:00 – 11:00");
    await verifierAuxDeuxTailles(d, "planning semaine");
    const blocSerie = await d.findElement(By.css(`[data-cle="${cle}"]`));
    await d.actions().move({ origin: blocSerie }).press().move({ origin: blocSerie, x: 0, y: 56 }).release().perform();
    await attendre(d, "Déplacé à 11:00 (toute la série)");
    const { data: serie } = await lucas.from("evenements").select("debut, fin").eq("titre", "Livraison du marché").single();
    expect(new Date(serie!.debut).getTime() - origine.getTime()).toBe(3_600_000);
    expect(new Date(serie!.fin).getTime() - origine.getTime()).toBe(7_200_000);
    for (const vue of ["Équipe", "Mois", "Liste"]) {
      await (await d.findElement(By.xpath(`//div[@role="tablist"]/button[normalize-space(.)="${vue}"]`))).click();
      await d.wait(
        async () => (await d.findElements(By.xpath('//main//button[contains(normalize-space(.), "Livraison du marché")]'))).length > 0,
        10_000,
        `la série n'est pas dans la vue ${vue}`,
      );
      await verifierAuxDeuxTailles(d, `planning ${vue}`);
    }
    // The side panel says when the series comes next, at its Paris hour.
    await (await d.findElement(By.xpath('//div[@role="tablist"]/button[normalize-space(.)="Semaine"]'))).click();
    await (await d.findElement(By.css('button[aria-label="Panneau"]'))).click();
    const prochaine = By.xpath('//main//aside//button[.//strong[normalize-space(.)="Livraison du marché"]]');
    const ligne = await d.wait(async () => (await d.findElements(prochaine))[0], 10_000, "la série n'est pas dans « À venir »");
    expect(await ligne.getText()).toMatch(/ · 11:00$/m);
    await d.executeScript("arguments[0].scrollIntoView({ block: 'center' });", ligne);
    await verifierAuxDeuxTailles(d, "planning panneau");
    await (await d.findElement(By.css('button[aria-label="Panneau"]'))).click();
  });

  it("l'éditeur d'un rendez-vous avec un client dit où en est son rappel", async () => {
    const d = vestrio.driver;
    const contact = crypto.randomUUID();
    const rdv = crypto.randomUUID();
    const debut = instantParis(decalerJourIso(jourParis(), 1), 10);
    await commeService("/rest/v1/contacts", "POST", {
      id: contact,
      entreprise_id: PELVARIN,
      nom: "Jeanne Roux",
      email: "jeanne@roux.test",
    });
    await commeService("/rest/v1/evenements", "POST", {
      id: rdv,
      entreprise_id: PELVARIN,
      titre: "Coupe · Jeanne Roux",
      type: "rdv",
      contact_id: contact,
      debut: debut.toISOString(),
      fin: new Date(debut.getTime() + 3_600_000).toISOString(),
    });
    await commeService("/rest/v1/rappels_envois", "POST", {
      entreprise_id: PELVARIN,
      evenement_id: rdv,
      contact_id: contact,
      type: "veille",
      canal: "mail",
      statut: "envoye",
      envoye_le: new Date().toISOString(),
    });
    await ouvrirAppli(d, "agenda", "Semaine");
    await (await d.findElement(By.xpath('//div[@role="tablist"]/button[normalize-space(.)="Liste"]'))).click();
    const ligne = By.xpath('//main//button[contains(normalize-space(.), "Coupe · Jeanne Roux")]');
    await (await d.wait(async () => (await d.findElements(ligne))[0], 10_000, "le rendez-vous n'est pas dans la liste")).click();
    await attendre(d, `Rappel envoyé le ${dateCourteParis(new Date())} · pas encore de réponse`);
    await verifierAuxDeuxTailles(d, "planning éditeur avec rappel");
    await (await d.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space(.)="Annuler"]'))).click();
  });
});
