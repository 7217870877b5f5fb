// Teamwork in the real program, with a second member signed in through supabase-js: the window is
// Lucas's (a member of Pelvarin with the planning, tasks and chat modules), the other client is
// Camille's (its admin). A message with a file sent by either shows on the other side; the team page
// shows the people without the admins' actions; the chat right taken away by the admin closes the
// chat page in Lucas's window at once.
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { By, type WebDriver } from "selenium-webdriver";
import { classe, verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, ouvrirPelvarin } from "./outils/pelvarin";
import { ADRESSE, CLE, demarrerServiceLocal, MOT_DE_PASSE_GRAINES, type ServiceLocal } from "./outils/service";
import { demarrerVestrio, type SessionVestrio } from "./outils/vestrio";

// The official client, as the interface and the hosted tests use it (this folder does not install it).
const racine = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type SupabaseClient = any;
const depuisHosted = createRequire(resolve(racine, "hosted/package.json"));
const { createClient } = depuisHosted("@supabase/supabase-js") as {
  createClient: (adresse: string, cle: string, options?: object) => SupabaseClient;
};
// Node 20 has no WebSocket of its own: the change feeds go through the one the hosted tests use.
const WebSocket = depuisHosted("ws") as unknown;

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const GENERAL = "5a100000-0000-4000-8000-000000000001";
const LUCAS = "a1000000-0000-4000-8000-000000000002";
const DROITS_LUCAS = ["planning", "taches", "chat"];

let service: ServiceLocal | undefined;
let vestrio: SessionVestrio | undefined;
let camille: SupabaseClient;
const d = (): WebDriver => vestrio!.driver;

beforeAll(async () => {
  service = await demarrerServiceLocal();
  vestrio = await demarrerVestrio();
  await ouvrirPelvarin(vestrio.driver, "lucas@pelvarin.test");
  camille = createClient(ADRESSE, CLE, { auth: { persistSession: false, autoRefreshToken: false }, realtime: { transport: WebSocket } });
  const { error } = await camille.auth.signInWithPassword({ email: "camille@pelvarin.test", password: MOT_DE_PASSE_GRAINES });
  if (error) throw error;
});

afterAll(async () => {
  try {
    await camille?.auth.signOut();
    await vestrio?.arreter();
  } finally {
    await service?.arreter();
  }
});

const textesDuFil = (): Promise<string> => d().executeScript("return document.querySelector('[role=log]')?.innerText ?? '';");

describe("teamwork between two signed-in members", () => {
  it("a message with a file sent by the admin's client shows in the member's window, and the member's reaches the admin", async () => {
    await allerA(d(), "Chat");
    await d().wait(
      async () => (await d().findElements(By.css('textarea[aria-label="Écrire dans # Général"]'))).length > 0,
      10_000,
      "le salon général ne s'ouvre pas",
    );

    const chemin = `${PELVARIN}/chat/${GENERAL}/${Date.now()}-abcdef.pdf`;
    const envoi = await camille.storage
      .from("ostrel")
      .upload(chemin, new Blob(["%PDF-1.4 planning de Noël"], { type: "application/pdf" }), { contentType: "application/pdf" });
    expect(envoi.error).toBeNull();
    const message = await camille.from("chat_messages").insert({
      entreprise_id: PELVARIN,
      salon_id: GENERAL,
      texte: "Le planning de Noël @Lucas Martin",
      pieces: [{ nom: "planning-noel.pdf", chemin, type: "application/pdf", taille: 25 }],
    });
    expect(message.error).toBeNull();
    await d().wait(async () => (await textesDuFil()).includes("planning-noel.pdf"), 5_000, "le message de Camille n'arrive pas");
    expect(await textesDuFil()).toContain("Le planning de Noël");
    await verifierAuxDeuxTailles(d(), "chat, message reçu");

    await d().executeScript(
      `const entree = document.querySelector('[data-testid="joindre-fichiers"]');
      const transfert = new DataTransfer();
      transfert.items.add(new File(["inventaire;12"], "inventaire.csv", { type: "text/csv" }));
      entree.files = transfert.files;
      entree.dispatchEvent(new Event("change", { bubbles: true }));`,
    );
    await attendre(d(), "13 o", 10_000);
    const zone = await d().findElement(By.css('textarea[aria-label="Écrire dans # Général"]'));
    await zone.sendKeys("Reçu, voici l'inventaire");
    await zone.sendKeys("\uE007");
    let recu: { texte: string; pieces: { nom: string; chemin: string }[] } | undefined;
    await d().wait(
      async () => {
        const { data } = await camille
          .from("chat_messages")
          .select("texte, pieces")
          .eq("auteur", LUCAS)
          .eq("texte", "Reçu, voici l'inventaire");
        recu = data?.[0];
        return !!recu;
      },
      5_000,
      "le message de Lucas n'arrive pas chez Camille",
    );
    expect(recu!.pieces.map((p: { nom: string }) => p.nom)).toEqual(["inventaire.csv"]);
    const fichier = await camille.storage.from("ostrel").download(recu!.pieces[0].chemin);
    expect(await fichier.data?.text()).toBe("inventaire;12");
  });

  it("the team page shows the people to a member, without the admins' actions", async () => {
    await allerA(d(), "Équipe et accès", "Équipe");
    await attendre(d(), "Camille Rivière");
    const page = await d().executeScript<string>("return document.querySelector('main').innerText;");
    for (const action of ["Inviter par e-mail", "Créer un code d'accès", "Modifier l'accès", "Retirer de l'équipe"])
      expect(page).not.toContain(action);
    expect(page).toContain("Planning, Tâches, Chat");
    await verifierAuxDeuxTailles(d(), "équipe vue par un membre");
  });

  it("the chat right taken away by the admin closes the chat page in the member's window at once", async () => {
    await allerA(d(), "Chat");
    try {
      const retrait = await camille
        .from("membres")
        .update({ droits: ["planning", "taches"] })
        .eq("entreprise_id", PELVARIN)
        .eq("user_id", LUCAS)
        .select("user_id");
      expect(retrait.data).toHaveLength(1);
      await d().wait(
        async () => (await d().findElements(By.css('textarea[aria-label="Écrire dans # Général"]'))).length === 0,
        3_000,
        "la page du chat reste ouverte",
      );
      await d().wait(
        async () => {
          const applis = await d().executeScript<string>(
            `return document.querySelector('${classe("espace-travail")} nav[aria-label="Applications"]')?.innerText ?? '';`,
          );
          return !/Chat/.test(applis);
        },
        3_000,
        "le chat reste dans les applications",
      );
    } finally {
      await camille.from("membres").update({ droits: DROITS_LUCAS }).eq("entreprise_id", PELVARIN).eq("user_id", LUCAS);
    }
  });
});
