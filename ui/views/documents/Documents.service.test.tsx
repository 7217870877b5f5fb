// The documents page against the local stand-in of the hosted service, signed in as the firm's
// admin, in a firm of its own: files dropped on the zone or dragged onto the window are stored and
// filed with their type, size and folder; a document moved to a new folder shows under it; a
// deleted one leaves neither row nor stored file.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import PageDocuments from "../Documents";

const { admin } = inject("service");
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 10_000 };
let pont: PontFactice;

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai" },
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
});

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai documents"));
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => {
    if (a.nom === "lire_fichier") return btoa("%PDF-1.4 contrat");
    if (a.nom === "plugin:dialog|message") return true;
    return null;
  });
});

afterEach(async () => {
  retirerPont();
  await base.from("documents").delete().eq("entreprise_id", ENTREPRISE);
  const { data } = await base.storage.from("ostrel").list(`${ENTREPRISE}/documents`);
  if (data?.length) await base.storage.from("ostrel").remove(data.map((o) => `${ENTREPRISE}/documents/${o.name}`));
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const rendre = () =>
  render(
    <ContexteApp.Provider value={contexte()}>
      <PageDocuments />
      <Toasts />
    </ContexteApp.Provider>,
  );

async function lignes() {
  const { data, error } = await base
    .from("documents")
    .select("nom, dossier, chemin, type, taille, ajoute_par")
    .eq("entreprise_id", ENTREPRISE)
    .order("nom");
  if (error) throw error;
  return data;
}

async function stockes(): Promise<string[]> {
  const { data, error } = await base.storage.from("ostrel").list(`${ENTREPRISE}/documents`);
  if (error) throw error;
  return (data ?? []).map((o) => o.name);
}

describe("page Documents", () => {
  test("fichiers déposés sur la zone puis glissés sur la fenêtre : stockés, typés, rangés dans Divers", async () => {
    rendre();
    const zone = await screen.findByRole("button", { name: /Dépose tes premiers documents ici/ }, ATTENTE);
    const fichiers = [new File(["%PDF-1.4 devis"], "devis.pdf"), new File(["notes"], "LISEZMOI")];
    fireEvent.drop(zone, { dataTransfer: { files: fichiers } });
    await screen.findByText("2 documents ajoutés", {}, ATTENTE);
    pont.emettre("glisser-deposer", { type: "depot", chemins: ["/home/u/Documents/contrat.pdf"] });
    await screen.findByText("1 document ajouté", {}, ATTENTE);
    const l = await lignes();
    expect(l.map((x) => [x.nom, x.dossier, x.type, Number(x.taille), x.ajoute_par])).toEqual([
      ["LISEZMOI", "Divers", "", 5, admin.id],
      ["contrat.pdf", "Divers", "application/pdf", 16, admin.id],
      ["devis.pdf", "Divers", "application/pdf", 14, admin.id],
    ]);
    expect(l[0].chemin).toMatch(new RegExp(`^${ENTREPRISE}/documents/\\d+-[0-9a-z]{4}\\.bin$`));
    expect(await stockes()).toHaveLength(3);
    expect((await screen.findAllByText("FICH", {}, ATTENTE)).length).toBeGreaterThan(0);
  });

  test("un document passé dans un nouveau dossier s'y range; supprimé, il ne laisse ni ligne ni fichier", async () => {
    rendre();
    fireEvent.drop(await screen.findByRole("button", { name: /Dépose tes premiers documents ici/ }, ATTENTE), {
      dataTransfer: { files: [new File(["%PDF"], "kbis.pdf")] },
    });
    await screen.findByText("1 document ajouté", {}, ATTENTE);
    fireEvent.click((await screen.findAllByText("kbis.pdf", {}, ATTENTE)).at(-1)!);
    const fenetre = await screen.findByRole("dialog");
    fireEvent.change(within(fenetre).getByLabelText("… ou nouveau dossier"), { target: { value: " Salon 2027 " } });
    fireEvent.click(within(fenetre).getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Enregistré", {}, ATTENTE);
    await screen.findByRole("button", { name: "Salon 2027 · 1" }, ATTENTE);
    expect((await lignes())[0].dossier).toBe("Salon 2027");

    fireEvent.click((await screen.findAllByText("kbis.pdf")).at(-1)!);
    const deuxieme = await screen.findByRole("dialog");
    fireEvent.click(within(deuxieme).getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Supprimer le document" }));
    await waitFor(async () => expect(await lignes()).toEqual([]), ATTENTE);
    await waitFor(async () => expect(await stockes()).toEqual([]), ATTENTE);
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({ message: "Supprimer « kbis.pdf » pour toute l'équipe ?" });
  });
});
