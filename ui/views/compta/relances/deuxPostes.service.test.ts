// Two computers of one firm running the automatic sender at the same time, against the local stand-in
// of the hosted service: each is a fresh copy of the interface's modules (its own service client and
// its own memory of tried reminders), signed in on its own; each due reminder leaves once.
import "../../../tests/fuseauParis";
import { afterAll, beforeAll, expect, inject, test, vi } from "vitest";
import { createClient } from "@supabase/supabase-js";
import { jourIso } from "../../../kit/format";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../../tests/pontFactice";
import { RELANCES_DEFAUT } from "../../../ventes/relancesDefaut";
import type { DocumentVente } from "../../../ventes/documents";
import type { Envoi } from "../../../donnees/typesNatifs";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

async function poste() {
  vi.resetModules();
  const { base } = await import("../../../donnees/base");
  const envoi = await import("./envoi");
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  return { base, envoi };
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Deux postes");
});

afterAll(async () => {
  retirerPont();
  await firme.retirer();
});

const valeur = <T>(r: { data: T | null; error: { message: string } | null }): T => {
  if (r.error) throw new Error(r.error.message);
  return r.data as T;
};

test("deux postes qui envoient les relances en même temps n'envoient chacune qu'une fois", async () => {
  // Days as the service counts them, in Paris: just after midnight there, the UTC day is still the day before.
  const jour = (decalage: number) => jourIso(new Date(Date.now() + decalage * 86_400_000));
  const factures = valeur(
    await serveur
      .from("factures")
      .insert(
        [1, 2, 3].map((i) => ({
          entreprise_id: firme.id,
          type: "facture",
          statut: "envoyee",
          date_emission: jour(-40),
          echeance: jour(-3 - i),
          client_nom: `Client ${i}`,
          client_email: `client${i}@exemple.test`,
          lignes: [{ designation: "Savon", quantite: i, prix_ht: 10, tva: 20 }],
          total_ht: 10 * i,
          total_tva: 2 * i,
          total_ttc: 12 * i,
        })),
      )
      .select("*"),
  ) as DocumentVente[];
  valeur(await serveur.from("finances_reglages").insert({ entreprise_id: firme.id, relances_actif: true }).select("entreprise_id"));

  const envoyes: string[] = [];
  installerPontFactice(async (a) => {
    if (a.nom === "mail_dossiers") return [{ nom: "Sent", role: "sent" }];
    if (a.nom === "mail_envoyer") {
      envoyes.push((a.args as { envoi: Envoi }).envoi.a[0]);
      await new Promise((r) => setTimeout(r, 20));
    }
    return null;
  });

  const premier = await poste();
  const second = await poste();
  expect(premier.base).not.toBe(second.base);
  const bilans = await Promise.all([premier.envoi.preparerFinances(firme.id), second.envoi.preparerFinances(firme.id)]);
  expect(bilans.map((b) => b?.relances ?? 0).sort()).toEqual([0, 3]);

  const relances = valeur(await premier.base.from("relances").select("*").eq("entreprise_id", firme.id)) as never[];
  expect(relances).toHaveLength(3);
  const expediteur = {
    cle: "boutique",
    firme: { id: firme.id, nom: firme.nom, tva_applicable: true },
    documents: factures,
    etapes: RELANCES_DEFAUT,
    signataires: { entreprise: firme.nom, utilisateur: "Camille" },
  };
  const comptes = await Promise.all([
    premier.envoi.envoyerRelances(relances, expediteur, null),
    second.envoi.envoyerRelances(relances, expediteur, null),
  ]);
  expect(comptes[0] + comptes[1]).toBe(3);
  expect(envoyes.sort()).toEqual(["client1@exemple.test", "client2@exemple.test", "client3@exemple.test"]);

  const apres = valeur(await serveur.from("relances").select("statut, a, objet, envoyee_le").eq("entreprise_id", firme.id)) as {
    statut: string;
    a: string;
    objet: string;
    envoyee_le: string | null;
  }[];
  expect(apres.map((r) => r.statut)).toEqual(["envoyee", "envoyee", "envoyee"]);
  for (const r of apres) {
    expect(r.envoyee_le).not.toBeNull();
    expect(r.objet).toMatch(/^Rappel : facture F\d{4}-\d{3} à régler aujourd'hui$/);
  }
});
