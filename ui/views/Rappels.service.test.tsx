// The reminders against the local stand-in of the hosted service, signed in as the firm's admin:
// the background sender mails the reminders the service hands it, from the firm's mailbox, and ends
// each row as the mail server answered; the page shows a firm without settings as switched off;
// saving the settings asks before switching on, stores templates equal to the model as empty and
// keeps the switch-on time when saved again.
import "../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { boitesChangees } from "../donnees/boitesMail";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type Appel } from "../tests/pontFactice";
import PageRappels, { EnvoiAutoRappels } from "./Rappels";
import { passeRappels } from "./partages/rappels/envoi";
import { DEFAUTS_RAPPELS } from "./partages/rappels/modele";

const { admin, url, cleService } = inject("service");
// The journal is the server's to delete: the cleaning goes through the service key.
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "essai",
  compte: { email: "rdv@essai.test", nom: "Essai", utilisateur: "r", imap_hote: "i", imap_port: 993, smtp_hote: "s", smtp_port: 465 },
};
const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", adresse: "" },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
});

// A firm of its own: its appointments, services and settings mix with no other test file's.
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let ENTREPRISE = "";
beforeAll(async () => {
  firme = await creerEntreprisePropre("Rappels");
  ENTREPRISE = firme.id;
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  boitesChangees();
});

afterEach(async () => {
  retirerPont();
  await serveur.from("rappels_envois").delete().eq("entreprise_id", ENTREPRISE);
  await base.from("evenements").delete().eq("entreprise_id", ENTREPRISE).eq("type", "rdv");
  await base.from("contacts").delete().eq("entreprise_id", ENTREPRISE).like("email", "%@rappel.test");
  await serveur.from("rappels_reglages").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
});

afterAll(async () => {
  await firme?.retirer();
  await base.removeAllChannels();
  await base.auth.signOut();
});

function afficher(enfant: React.ReactNode) {
  return render(
    <ContexteApp.Provider value={contexte()}>
      {enfant}
      <Toasts />
    </ContexteApp.Provider>,
  );
}

async function rdvAvecClient(nom: string, champs: Record<string, unknown> = {}) {
  const { data: c, error } = await base
    .from("contacts")
    .insert({ entreprise_id: ENTREPRISE, nom, email: `${nom.toLowerCase()}@rappel.test`, ...champs })
    .select("id, jeton_messages")
    .single();
  if (error) throw error;
  const { data: r } = await base
    .from("evenements")
    .insert({
      entreprise_id: ENTREPRISE,
      titre: `Coupe · ${nom}`,
      type: "rdv",
      statut: "prevu",
      contact_id: c.id,
      debut: new Date(Date.now() + 90 * 60_000).toISOString(),
    })
    .select("id, rappel_jeton")
    .single();
  return { contact: c as { id: string; jeton_messages: string }, rdv: r as { id: string; rappel_jeton: string } };
}

// Twelve hours before an appointment in 90 minutes is 10 h 30 ago: due whatever the hour now, even
// when that moment fell in the night, which the service moves to 7 h.
const reglagesDus = () => ({ entreprise_id: ENTREPRISE, actif: true, veille: false, avant: true, avant_heures: 12 });

const lignes = async () =>
  (await base.from("rappels_envois").select("evenement_id, statut, erreur, destinataire, objet").eq("entreprise_id", ENTREPRISE)).data ??
  [];

describe("the background sender", () => {
  test("mails each reminder handed to it and ends each row as the mail server answered", async () => {
    const jeanne = await rdvAvecClient("Jeanne");
    const paul = await rdvAvecClient("Paul", { accepte_messages: false });
    const refuse = await rdvAvecClient("Refus");
    const erreur = `550 ${"x".repeat(400)}`;
    const pont = installerPontFactice((a: Appel) => {
      if (a.nom === "mail_comptes") return [BOITE];
      if (a.nom === "mail_envoyer") {
        const envoi = (a.args as { envoi: { a: string[] } }).envoi;
        if (envoi.a[0] === "refus@rappel.test") throw erreur;
        return null;
      }
      return null;
    });
    await base.from("rappels_reglages").insert(reglagesDus());
    afficher(<EnvoiAutoRappels />);
    await waitFor(async () => expect((await lignes()).filter((l) => l.statut !== "en_cours" && l.statut !== "a_envoyer")).toHaveLength(3), {
      timeout: 15_000,
    });
    const parRdv = new Map((await lignes()).map((l) => [l.evenement_id, l]));
    expect(parRdv.get(jeanne.rdv.id)).toMatchObject({ statut: "envoye", destinataire: "jeanne@rappel.test", erreur: null });
    expect(parRdv.get(paul.rdv.id)).toMatchObject({ statut: "ignore", erreur: "Ne veut plus de messages" });
    expect(parRdv.get(refuse.rdv.id)).toMatchObject({ statut: "echec", erreur: erreur.slice(0, 300) });
    const envois = pont.appelsDe("mail_envoyer").map((a) => (a.args as { envoi: { a: string[]; texte: string; objet: string } }).envoi);
    expect(envois.map((e) => e.a[0]).sort()).toEqual(["jeanne@rappel.test", "refus@rappel.test"]);
    const mail = envois.find((e) => e.a[0] === "jeanne@rappel.test")!;
    expect(mail.objet).toMatch(/^Rappel : votre rendez-vous le /);
    expect(mail.texte).toContain(`/functions/v1/rdv?t=${jeanne.rdv.rappel_jeton}&r=oui`);
    expect(mail.texte).toContain(`/functions/v1/desinscription?t=${jeanne.contact.jeton_messages}`);
  });

  test("a failed read of the appointments gives the claimed reminders back to the queue; the next pass sends them", async () => {
    await rdvAvecClient("Jeanne");
    const pont = installerPontFactice(() => null);
    await base.from("rappels_reglages").insert(reglagesDus());
    const firmeRappel = { id: ENTREPRISE, nom: "Essai", adresse: "" };
    const from = base.from.bind(base);
    const lecture = vi
      .spyOn(base, "from")
      .mockImplementation(((table: string) =>
        table === "evenements"
          ? { select: () => ({ eq: () => ({ in: async () => ({ data: null, error: { message: "Failed to fetch" } }) }) }) }
          : from(table)) as typeof base.from);
    try {
      expect(await passeRappels(firmeRappel, { ...DEFAUTS_RAPPELS, ...reglagesDus() }, BOITE.cle)).toBe(0);
    } finally {
      lecture.mockRestore();
    }
    expect((await lignes()).map((l) => [l.statut, l.erreur])).toEqual([["a_envoyer", null]]);
    expect(pont.appelsDe("mail_envoyer")).toEqual([]);
    expect(await passeRappels(firmeRappel, { ...DEFAUTS_RAPPELS, ...reglagesDus() }, BOITE.cle)).toBe(1);
    expect((await lignes()).map((l) => l.statut)).toEqual(["envoye"]);
  });

  test("claims nothing while reminders are off or no mailbox is connected here", async () => {
    await rdvAvecClient("Jeanne");
    const pont = installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : null));
    await base.from("rappels_reglages").insert(reglagesDus());
    afficher(<EnvoiAutoRappels />);
    await waitFor(() => expect(pont.appelsDe("mail_comptes").length).toBeGreaterThan(0));
    await act(async () => {
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(await lignes()).toEqual([]);
  });
});

describe("the reminders page", () => {
  test(
    "a firm without settings reads as switched off, and switching on asks first, stores the " + "model as empty and keeps the time",
    async () => {
      const pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
      const { unmount } = afficher(<PageRappels />);
      expect(await screen.findByText("Désactivés : aucun rappel ne part tout seul")).toBeTruthy();
      expect(await screen.findByText("Les rappels sont désactivés", undefined, { timeout: 5000 })).toBeTruthy();
      const reglages = screen.getByRole("button", { name: /Réglages/ });
      expect(reglages.className).toContain("principal");
      fireEvent.click(reglages);
      const dialogue = screen.getByRole("dialog");
      fireEvent.click(within(dialogue).getByRole("switch"));
      expect((within(dialogue).getByLabelText(/Combien d'heures avant/) as HTMLInputElement).disabled).toBe(true);
      fireEvent.click(within(dialogue).getByLabelText("Peu avant le rendez-vous"));
      fireEvent.change(within(dialogue).getByLabelText(/Combien d'heures avant/), { target: { value: "72" } });
      expect((within(dialogue).getByLabelText(/Combien d'heures avant/) as HTMLInputElement).value).toBe("48");
      fireEvent.click(within(dialogue).getByText("Enregistrer"));
      await screen.findByText("Réglages enregistrés");
      const questions = () => pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message);
      expect(questions()).toEqual([
        expect.stringMatching(/^Activer les rappels \? Un e-mail la veille à 18 h et 48 h avant, avec « Je confirme »/),
      ]);
      const { data } = await base
        .from("rappels_reglages")
        .select("actif, actif_depuis, avant_heures, objet, texte, sms_texte")
        .eq("entreprise_id", ENTREPRISE)
        .single();
      expect(data).toMatchObject({ actif: true, avant_heures: 48, objet: "", texte: "", sms_texte: "" });
      expect(data?.actif_depuis).toBeTruthy();
      unmount();
      viderCache();
      afficher(<PageRappels />);
      await screen.findByText(/^Un e-mail la veille à 18 h et 48 h avant/, undefined, { timeout: 5000 });
      await waitFor(() => expect((screen.getByRole("button", { name: /Réglages/ }) as HTMLButtonElement).disabled).toBe(false));
      fireEvent.click(screen.getByRole("button", { name: /Réglages/ }));
      const encore = screen.getByRole("dialog");
      expect((within(encore).getByLabelText("Objet du mail") as HTMLInputElement).value).toBe(
        "Rappel : votre rendez-vous le {date} à {heure}",
      );
      fireEvent.click(within(encore).getByText("Enregistrer"));
      await screen.findByText("Réglages enregistrés");
      expect(questions(), "saving again while on does not ask").toHaveLength(1);
      const { data: apres } = await base.from("rappels_reglages").select("actif_depuis").eq("entreprise_id", ENTREPRISE).single();
      expect(apres?.actif_depuis).toBe(data?.actif_depuis);
    },
  );

  test(
    "the drawer offers what can be sent: nothing to a customer who refused, no mail without a " + "mailbox here, no SMS to a landline",
    async () => {
      installerPontFactice((a) => (a.nom === "mail_comptes" ? [] : null));
      await rdvAvecClient("Refus", { accepte_messages: false });
      await rdvAvecClient("Fixe", { telephone: "01 23 45 67 89" });
      afficher(<PageRappels />);
      fireEvent.click(await screen.findByText("Coupe · Refus", undefined, { timeout: 5000 }));
      const tiroir = () => screen.getByRole("dialog");
      expect(within(tiroir()).getByText("Ce client a demandé à ne plus recevoir de messages : appelle-le plutôt.")).toBeTruthy();
      expect(within(tiroir()).queryByText("Par e-mail")).toBeNull();
      fireEvent.keyDown(document, { key: "Escape" });
      await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
      fireEvent.click(screen.getByText("Coupe · Fixe"));
      expect((within(tiroir()).getByRole("button", { name: /Par e-mail/ }) as HTMLButtonElement).disabled).toBe(true);
      expect((within(tiroir()).getByRole("button", { name: /Ouvrir le SMS/ }) as HTMLButtonElement).disabled).toBe(true);
      expect(
        within(tiroir()).getByText("Aucune boîte mail branchée sur cet ordinateur (page Mails). 01 23 45 67 89 n'est pas un portable."),
      ).toBeTruthy();
    },
  );
});
