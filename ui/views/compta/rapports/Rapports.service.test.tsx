// The reports tab against the local stand-in: the last finished month's report is made by itself
// once the tab shows, stored as a PDF in the firm's reports folder with its row, and made again on
// demand at the same place.
import "../../../tests/fuseauParis";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { base } from "../../../donnees/base";
import { viderCache } from "../../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../../kit";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { PageCompta } from "../PageCompta";
import { nomMois } from "./urssaf";

const { admin } = inject("service");
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
// The report is a real PDF with its fonts, made on a machine shared with other tests: it may take its time.
const ATTENTE = { timeout: 30_000 };

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai rapports"));
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterAll(async () => {
  viderCache();
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

test("le rapport du dernier mois terminé se fabrique tout seul, puis se refait au même endroit", async () => {
  const maintenant = new Date();
  const mois = new Date(maintenant.getFullYear(), maintenant.getMonth() - 1, 10, 12);
  const cle = `${mois.getFullYear()}-${String(mois.getMonth() + 1).padStart(2, "0")}`;
  const { error } = await base
    .from("depenses")
    .insert({ entreprise_id: ENTREPRISE, date: `${cle}-10`, libelle: "Ticket sans justificatif", montant_ttc: 12, tva: 2 });
  if (error) throw error;

  const contexte: Contexte = { ...CONTEXTE_VIDE, entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai" } };
  render(
    <ContexteApp.Provider value={contexte}>
      <PageCompta ouvrir="rapports" />
      <Toasts />
    </ContexteApp.Provider>,
  );
  const ligne = async () => (await base.from("rapports").select("mois, chemin, cree_le").eq("entreprise_id", ENTREPRISE)).data ?? [];
  await waitFor(async () => expect(await ligne()).toHaveLength(1), ATTENTE);
  const [premier] = await ligne();
  expect(premier).toMatchObject({ mois: cle, chemin: `${ENTREPRISE}/rapports/compta-${cle}.pdf` });
  const { data: fichier } = await base.storage.from("ostrel").download(premier.chemin);
  expect(new TextDecoder().decode((await fichier!.arrayBuffer()).slice(0, 5))).toBe("%PDF-");
  expect(screen.queryByText(`Rapport de ${nomMois(cle)} prêt`)).toBeNull();

  fireEvent.click(await screen.findByRole("button", { name: "Refaire" }, ATTENTE));
  await screen.findByText(`Rapport de ${nomMois(cle)} prêt`, {}, ATTENTE);
  const [second] = await ligne();
  expect(second.chemin).toBe(premier.chemin);
  expect(new Date(second.cree_le).getTime()).toBeGreaterThan(new Date(premier.cree_le).getTime());
}, 90_000);
