// A request's drawer against the local stand-in of the hosted service, signed in as the firm's
// admin: the requests and their files are filed with the service's own key, as the hosted side
// files them. Deleting removes the stored files and the row together; a deletion the service
// refuses (the request got signed meanwhile) shows its message and keeps both; cancelling changes
// the stored status; the document sent opens through a signed link that serves its bytes.
import { createClient } from "@supabase/supabase-js";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { SEAU } from "../../donnees/constantes";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { DetailSignature } from "./DetailSignature";
import type { DemandeSignature } from "../../donnees/lignes";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 10_000 };
const CONTENU = "%PDF-1.4 devis à signer";

let pont: PontFactice;

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai signatures"));
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : a.nom === "mail_comptes" ? [] : null));
});

afterEach(() => {
  cleanup();
  retirerPont();
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

/** A request and its stored file, filed by the service. */
async function deposer(statut: string): Promise<DemandeSignature> {
  const id = crypto.randomUUID();
  const fichier = `${ENTREPRISE}/signatures/${id}/document.pdf`;
  const envoi = await serveur.storage.from(SEAU).upload(fichier, new TextEncoder().encode(CONTENU), { contentType: "application/pdf" });
  if (envoi.error) throw envoi.error;
  const { data, error } = await serveur
    .from("signatures")
    .insert({
      id,
      entreprise_id: ENTREPRISE,
      titre: `Devis ${id.slice(0, 4)}`,
      type_document: "devis",
      statut,
      fichier,
      signataire_nom: "Inès Morel",
      signataire_email: "ines@atelier-lune.test",
      envoye_le: new Date().toISOString(),
      expire_le: new Date(Date.now() + 86_400_000).toISOString(),
      cree_par: admin.id,
    })
    .select()
    .single();
  if (error) throw error;
  return data as DemandeSignature;
}

const ligne = async (id: string) => (await serveur.from("signatures").select("statut").eq("id", id)).data ?? [];
const fichiers = async (s: DemandeSignature) =>
  ((await serveur.storage.from(SEAU).list(`${ENTREPRISE}/signatures/${s.id}`)).data ?? []).map((o) => o.name);

function rendre(s: DemandeSignature) {
  const onFermer = vi.fn();
  const contexte: Contexte = { ...CONTEXTE_VIDE, entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai" }, admin: true };
  render(
    <ContexteApp.Provider value={contexte}>
      <Toasts />
      <DetailSignature s={s} onFermer={onFermer} />
    </ContexteApp.Provider>,
  );
  return onFermer;
}

async function choisir(action: string) {
  fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Plus d'actions" }));
  fireEvent.click(await screen.findByRole("menuitem", { name: action }));
}

describe("tiroir d'une demande avec le service", () => {
  test("supprimer une demande refusée retire son document du stockage puis sa ligne", async () => {
    const s = await deposer("refuse");
    const fichierEnPlus = `${ENTREPRISE}/signatures/${s.id}/copie-signee.pdf`;
    expect((await serveur.storage.from(SEAU).upload(fichierEnPlus, new TextEncoder().encode(CONTENU))).error).toBeNull();
    const onFermer = rendre(s);
    await choisir("Supprimer");
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), ATTENTE);
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({ message: "Supprimer cette demande et son document ?" });
    expect(await ligne(s.id)).toEqual([]);
    expect(await fichiers(s)).toEqual([]);
  });

  test("une demande signée entre-temps : la suppression refusée le dit, la ligne et le document restent", async () => {
    const s = await deposer("vu");
    const signee = await serveur.from("signatures").update({ statut: "signe", signe_le: new Date().toISOString() }).eq("id", s.id);
    expect(signee.error).toBeNull();
    const onFermer = rendre(s);
    await choisir("Supprimer");
    expect(await screen.findByText("Une demande signée ne se supprime pas : elle sert de preuve.", {}, ATTENTE)).toBeTruthy();
    expect(onFermer).not.toHaveBeenCalled();
    expect(await ligne(s.id)).toEqual([{ statut: "signe" }]);
    expect(await fichiers(s)).toEqual(["document.pdf"]);
  });

  test("annuler une demande ouverte l'enregistre ; le document envoyé s'ouvre par un lien signé qui sert ses octets", async () => {
    const s = await deposer("vu");
    const onFermer = rendre(s);
    await choisir("Ouvrir le document envoyé");
    await waitFor(() => expect(pont.appelsDe("plugin:opener|open_url")).toHaveLength(1), ATTENTE);
    const lien = (pont.appelsDe("plugin:opener|open_url")[0].args as { url: string }).url;
    expect(await (await fetch(lien)).text()).toBe(CONTENU);

    await choisir("Annuler la demande");
    expect(await screen.findByText("Demande annulée", {}, ATTENTE)).toBeTruthy();
    expect(onFermer).toHaveBeenCalled();
    expect(await ligne(s.id)).toEqual([{ statut: "annule" }]);
  });
});
