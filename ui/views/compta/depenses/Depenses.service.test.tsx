// The expenses and fixed-charges tabs against the local stand-in, signed in as the firm's admin: an
// expense recorded with its receipt filed in storage, receipts refused for their size, amounts that
// cannot be read, a fixed charge whose due dates the server makes into expenses, and figures read
// from every expense of the firm however many there are.
import "../../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../../donnees/base";
import { viderCache } from "../../../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp, formaterEuros, jourIso, Toasts, type Contexte } from "../../../kit";
import { creerEntreprisePropre } from "../../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type Appel } from "../../../tests/pontFactice";
import { lireToutes, requetePage } from "../../../ventes/lignesEntieres";
import { PageCompta } from "../PageCompta";

const { admin, url, cleService } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 10_000 };
// A JPEG's first bytes are enough for the storage: it files bytes, it does not decode them.
const JPEG = btoa(String.fromCharCode(0xff, 0xd8, 0xff, 0xe0, 0, 16, 74, 70, 73, 70, 0, 1));

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", tva_applicable: true },
  profil: { id: admin.id, nom: "Camille", email: admin.email } as Contexte["profil"],
});

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai dépenses"));
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});

afterEach(async () => {
  retirerPont();
  await serveur.from("depenses").delete().eq("entreprise_id", ENTREPRISE);
  await serveur.from("charges_fixes").delete().eq("entreprise_id", ENTREPRISE);
  viderCache();
}, 60_000);

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

const lignes = async () => {
  const { data, error } = await base.from("depenses").select("*").eq("entreprise_id", ENTREPRISE).order("date");
  if (error) throw error;
  return data;
};

function ouvrirFormulaire(onglet = "depenses") {
  render(
    <ContexteApp.Provider value={contexte()}>
      <PageCompta ouvrir={onglet} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Nouvelle dépense" }));
  return within(screen.getByRole("dialog"));
}

describe("dépenses", () => {
  test("une dépense notée avec la photo de son ticket : la ligne et le fichier sont dans le service", async () => {
    const pont = installerPontFactice((a: Appel) => {
      if (a.nom === "plugin:dialog|open") return "/home/c/Tickets/ticket-marche.JPG";
      if (a.nom === "lire_fichier") return JPEG;
      throw new Error(`commande inattendue : ${a.nom}`);
    });
    const f = ouvrirFormulaire();
    fireEvent.change(f.getByLabelText("Libellé"), { target: { value: "  Shampoings pro (lot de 6)  " } });
    fireEvent.change(f.getByLabelText("Montant TTC (€)"), { target: { value: "54,90" } });
    fireEvent.change(f.getByLabelText("Dont TVA (€)"), { target: { value: "9,15" } });
    fireEvent.change(f.getByLabelText("Catégorie"), { target: { value: "Produits / stock" } });
    fireEvent.change(f.getByLabelText("Fournisseur"), { target: { value: "Coiffure Pro" } });
    fireEvent.click(f.getByRole("button", { name: "Ajouter un justificatif" }));
    await f.findByRole("button", { name: "Enregistrer une copie" }, ATTENTE);
    expect(pont.appelsDe("plugin:dialog|open")[0].args).toEqual({
      filters: [{ name: "Justificatif", extensions: ["png", "jpg", "jpeg", "heic", "webp", "pdf"] }],
    });
    fireEvent.click(f.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Dépense ajoutée", {}, ATTENTE);

    const [d] = await lignes();
    expect(d).toMatchObject({
      libelle: "Shampoings pro (lot de 6)",
      montant_ttc: 54.9,
      tva: 9.15,
      categorie: "Produits / stock",
      fournisseur: "Coiffure Pro",
      date: jourIso(),
      charge_id: null,
    });
    expect(d.justificatif).toMatch(new RegExp(`^${ENTREPRISE}/justificatifs/\\d{13}\\.jpg$`));
    const { data: fichier, error } = await base.storage.from("ostrel").download(d.justificatif);
    expect(error).toBeNull();
    expect(new Uint8Array(await fichier!.arrayBuffer())).toEqual(Uint8Array.from(atob(JPEG), (c) => c.charCodeAt(0)));
    await waitFor(() => expect(screen.getByText("Joint")).toBeTruthy(), ATTENTE);
  });

  test.each([
    [
      "refusé par la lecture du fichier",
      () => {
        throw new Error("Fichier trop volumineux : 15 Mio au plus.");
      },
      "Fichier trop volumineux : 15 Mio au plus.",
    ],
    ["refusé par le stockage", () => btoa("x".repeat(1024 * 1024 + 10)), "Fichier trop lourd : 50 Mo au plus."],
  ])("un justificatif %s n'est pas joint et l'erreur est dite", async (_, lire, message) => {
    installerPontFactice((a: Appel) => (a.nom === "plugin:dialog|open" ? "/home/c/scan.pdf" : lire()));
    const f = ouvrirFormulaire();
    fireEvent.click(f.getByRole("button", { name: "Ajouter un justificatif" }));
    await screen.findByText(message, {}, ATTENTE);
    expect(f.getByRole("button", { name: "Ajouter un justificatif" })).toBeTruthy();
    expect(f.queryByRole("button", { name: "Enregistrer une copie" })).toBeNull();
  });

  test("un montant illisible est dit en français et rien n'est enregistré", async () => {
    const f = ouvrirFormulaire();
    fireEvent.change(f.getByLabelText("Libellé"), { target: { value: "Ticket" } });
    fireEvent.change(f.getByLabelText("Montant TTC (€)", { exact: false }), { target: { value: "12,5.3" } });
    expect(f.getByText("Montant TTC illisible : « 12,5.3 ». Écris par exemple 12,50.")).toBeTruthy();
    expect((f.getByRole("button", { name: "Enregistrer" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(f.getByLabelText("Montant TTC (€)", { exact: false }), { target: { value: "12" } });
    fireEvent.change(f.getByLabelText("Dont TVA (€)"), { target: { value: "15" } });
    fireEvent.click(f.getByRole("button", { name: "Enregistrer" }));
    await f.findByText("La TVA doit être comprise entre 0 et le montant TTC.", {}, ATTENTE);
    expect(await lignes()).toEqual([]);
  });

  test("2 500 dépenses : la liste et ses chiffres les comptent toutes, comme la somme du service", async () => {
    const rangs = Array.from({ length: 2500 }, (_, i) => ({
      entreprise_id: ENTREPRISE,
      date: `2025-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`,
      libelle: `Achat ${i}`,
      categorie: "Autre",
      montant_ttc: ((i * 37) % 9000) / 100 + 0.01,
      tva: ((i * 7) % 300) / 100,
    }));
    for (let i = 0; i < rangs.length; i += 500) {
      const { error } = await serveur.from("depenses").insert(rangs.slice(i, i + 500));
      if (error) throw error;
    }
    const { data: sommes, error } = await serveur.from("depenses").select("ttc:montant_ttc.sum()").eq("entreprise_id", ENTREPRISE).single();
    if (error) throw error;
    const lues = await lireToutes<{ montant_ttc: number }>(requetePage("depenses", ENTREPRISE, { ordre: "date", desc: true }));
    expect(lues.length).toBe(2500);
    const total = Math.round(lues.reduce((t, d) => t + Number(d.montant_ttc) * 100, 0)) / 100;
    expect(total).toBe(Math.round(Number(sommes.ttc) * 100) / 100);

    localStorage.setItem("vestrio-periode-finances", JSON.stringify({ id: "perso", debut: "2025-01-01", fin: "2025-12-31" }));
    render(
      <ContexteApp.Provider value={contexte()}>
        <PageCompta ouvrir="depenses" />
        <Toasts />
      </ContexteApp.Provider>,
    );
    const chiffre = (await screen.findByText("Dépensé (TTC)", {}, ATTENTE)).closest(".stat") as HTMLElement;
    await waitFor(() => expect(chiffre.querySelector(".stat-valeur")?.textContent).toBe(formaterEuros(total)), ATTENTE);
    expect(screen.getByText("Nombre de dépenses").closest(".stat")?.querySelector(".stat-valeur")?.textContent).toBe("2\u202f500");
  }, 60_000);
});

describe("charges fixes", () => {
  test("une charge mensuelle enregistrée : le serveur fait ses dépenses passées, une seule fois chacune", async () => {
    render(
      <ContexteApp.Provider value={contexte()}>
        <PageCompta ouvrir="charges" />
        <Toasts />
      </ContexteApp.Provider>,
    );
    await screen.findByText("Aucune charge fixe", {}, ATTENTE);
    fireEvent.click(screen.getAllByRole("button", { name: "Nouvelle charge fixe" })[0]);
    const f = within(screen.getByRole("dialog"));
    const debut = new Date();
    debut.setMonth(debut.getMonth() - 2);
    fireEvent.change(f.getByLabelText("Quoi"), { target: { value: "Logiciel de caisse" } });
    fireEvent.change(f.getByLabelText("Montant TTC (€)", { exact: false }), { target: { value: "29,99" } });
    fireEvent.change(f.getByLabelText("Dont TVA (€)"), { target: { value: "5" } });
    fireEvent.change(f.getByLabelText("1re échéance"), { target: { value: jourIso(new Date(debut.getFullYear(), debut.getMonth(), 1)) } });
    fireEvent.click(f.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Charge enregistrée : ses dépenses se créent toutes seules à chaque échéance", {}, ATTENTE);
    await screen.findByText("Logiciel de caisse", {}, ATTENTE);
    const faites = await lignes();
    expect(faites.map((d) => [d.libelle, d.note, d.montant_ttc])).toEqual(Array(3).fill(["Logiciel de caisse", "Charge fixe", 29.99]));
    expect(faites.every((d) => d.charge_id)).toBe(true);
    const { data: encore } = await base.rpc("charges_fixes_echeances", { e: ENTREPRISE });
    expect(encore).toBe(0);
  });
});
