// The loyalty writes against the local stand-in: a message recorded then sent, its failure kept on
// its row, a visit asked about once however many computers try; a reward given once when two
// computers give it at the same moment.
import { createClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import type { Contact } from "../../donnees/lignes";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { CLE_SERVICE } from "../../parametres";
import { installerPontFactice, type PontFactice } from "../../tests/pontFactice";
import { envoyerFidelite, utiliserRecompense } from "./ecritures";
import { DEFAUTS_FIDELITE, fichesFidelite, type FicheFidelite } from "./regles";

vi.mock("../../kit/toast", () => ({ toast: vi.fn() }));

const { url, cleService, admin, membre } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let pont: PontFactice;
let fiche: FicheFidelite;
let echecMail: string | null = null;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Fidélité");
  await serveur
    .from("membres")
    .update({ droits: ["fidelite"] })
    .eq("entreprise_id", firme.id)
    .eq("user_id", membre.id);
  const { data, error } = await serveur
    .from("contacts")
    .insert({ entreprise_id: firme.id, type: "client", nom: "Léa Martin", email: "lea@exemple.test" })
    .select()
    .single();
  if (error) throw error;
  const ventes = Array.from({ length: 10 }, (_, i) => ({ id: `v${i}`, date: "2026-11-02", brut: 20, details: { contact_id: data.id } }));
  fiche = fichesFidelite([data as Contact], ventes, [], [], [], DEFAUTS_FIDELITE).get(data.id)!;
});

beforeEach(async () => {
  const { error: connexion } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (connexion) throw connexion;
  echecMail = null;
  pont = installerPontFactice((a) => {
    if (a.nom === "plugin:dialog|message") return true;
    if (a.nom === "mail_envoyer") {
      if (echecMail) throw echecMail;
      return null;
    }
    return null;
  });
  await serveur.from("fidelite_envois").delete().eq("entreprise_id", firme.id);
  await serveur.from("fidelite_utilisations").delete().eq("entreprise_id", firme.id);
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

async function autreOrdinateur() {
  const autre = createClient(url, CLE_SERVICE, { auth: { persistSession: false, autoRefreshToken: false } });
  const { error } = await autre.auth.signInWithPassword({ email: membre.email, password: membre.motDePasse });
  if (error) throw error;
  return autre;
}

const demande = (origine: string | null) => ({
  entreprise: { id: firme.id, nom: "Pelvarin", slug: firme.slug },
  boite: "boite-essai",
  f: fiche,
  type: "avis" as const,
  objet: "Merci Léa !",
  texte: "Bonjour Léa,",
  origine,
  auto: true,
});
const envois = async () =>
  (await serveur.from("fidelite_envois").select("statut, erreur, destinataire, texte, par").eq("entreprise_id", firme.id)).data ?? [];

describe("messages", () => {
  test("a message is recorded, sent with its footer, and marked sent; the same visit again sends nothing", async () => {
    expect(await envoyerFidelite(demande("vente:v1"))).toBe("ok");
    expect(await envoyerFidelite(demande("vente:v1"))).toBe("deja");
    const mails = pont.appelsDe("mail_envoyer");
    expect(mails).toHaveLength(1);
    const { envoi } = mails[0].args as { envoi: { a: string[]; texte: string } };
    expect(envoi.a).toEqual(["lea@exemple.test"]);
    expect(envoi.texte).toMatch(/^Bonjour Léa,\n\n—\nPelvarin\nTu reçois ce message .*desinscription\?t=\w+$/);
    expect(await envois()).toEqual([
      { statut: "envoye", erreur: null, destinataire: "lea@exemple.test", texte: "Bonjour Léa,", par: admin.id },
    ]);
  });

  test("a failed send keeps its error on the row", async () => {
    echecMail = `Le serveur SMTP a refusé le message : ${"x".repeat(400)}`;
    expect(await envoyerFidelite(demande("vente:v2"))).toBe("echec");
    const [ligne] = await envois();
    expect(ligne.statut).toBe("echec");
    expect(ligne.erreur).toHaveLength(300);
  });

  test("two computers asking about the same visit at once send one mail", async () => {
    const autre = await autreOrdinateur();
    const [ici, ailleurs] = await Promise.all([
      envoyerFidelite(demande("rdv:r9")),
      autre
        .from("fidelite_envois")
        .insert({ entreprise_id: firme.id, contact_id: fiche.c.id, type: "avis", origine: "rdv:r9", auto: true })
        .select("id"),
    ]);
    expect([ici === "ok", !ailleurs.error].filter(Boolean)).toHaveLength(1);
    expect(await envois()).toHaveLength(1);
  });
});

describe("rewards", () => {
  test("a reward given at the same moment from two computers is given once", async () => {
    const autre = await autreOrdinateur();
    await Promise.all([
      utiliserRecompense(firme.id, fiche, DEFAUTS_FIDELITE),
      autre
        .from("fidelite_utilisations")
        .insert({ entreprise_id: firme.id, contact_id: fiche.c.id, points: 10, utilises_avant: 0, recompense: "1 passage offert" }),
    ]);
    const { data } = await serveur.from("fidelite_utilisations").select("points").eq("entreprise_id", firme.id);
    expect(data).toEqual([{ points: 10 }]);
  });
});
