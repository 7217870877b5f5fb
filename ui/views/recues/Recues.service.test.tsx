// The received invoices page against the local stand-in of the hosted service, signed in as the
// firm's admin, in a firm of its own: a Factur-X file dragged onto the window is read, stored and
// filed with its supplier, amounts and lines, then validated and paid; the same file again is
// refused with its text and leaves no second stored file; a file the storage refuses leaves no row;
// the settings keep their delay as the page rounds it.
import { createClient } from "@supabase/supabase-js";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { base64DOctets } from "../../donnees/fichiers";
import { FICHIER_TROP_LOURD } from "../../donnees/stockage";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { pdfFacturX } from "../../pdf/exportFacture";
import { chargerPdf } from "../../pdf/bibliotheque";
import { FIRME, facture } from "../../pdf/facturX.exemples";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import PageRecues from "../Recues";
import { deposerFactureRecue, type DonneesPage } from "./ecritures";
import { REGLAGES_DEFAUT } from "./recues";

const { admin, url, cleService } = inject("service");
// Paid invoices are not the members' to delete: the clean-up goes through the service key.
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let ENTREPRISE = "";
let retirerEntreprise = async () => {};
const ATTENTE = { timeout: 10_000 };
let facturX: Uint8Array;
let pont: PontFactice;

const contexte = (): Contexte => ({
  ...CONTEXTE_VIDE,
  admin: true,
  entreprise: { id: ENTREPRISE, nom: "Essai", slug: "essai", tva_applicable: true },
  profil: { id: admin.id, nom: "Camille", email: admin.email } as Contexte["profil"],
  membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
});

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai factures reçues"));
  await chargerPdf();
  facturX = await pdfFacturX(FIRME, facture(3, { numero: "F2026-031" }), null);
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  pont = installerPontFactice((a) => {
    if (a.nom === "lire_fichier") return base64DOctets(facturX);
    if (a.nom === "plugin:dialog|message") return true;
    return null;
  });
});

afterEach(async () => {
  retirerPont();
  await serveur.from("factures_recues").delete().eq("entreprise_id", ENTREPRISE);
  await base.from("recues_reglages").delete().eq("entreprise_id", ENTREPRISE);
  const { data } = await base.storage.from("ostrel").list(`${ENTREPRISE}/recues`);
  if (data?.length) await base.storage.from("ostrel").remove(data.map((o) => `${ENTREPRISE}/recues/${o.name}`));
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

function rendre() {
  return render(
    <ContexteApp.Provider value={contexte()}>
      <PageRecues />
      <Toasts />
    </ContexteApp.Provider>,
  );
}

async function fichiersStockes(): Promise<string[]> {
  const { data, error } = await base.storage.from("ostrel").list(`${ENTREPRISE}/recues`);
  if (error) throw error;
  return (data ?? []).map((o) => o.name);
}

async function lignes() {
  const { data, error } = await base.from("factures_recues").select("*").eq("entreprise_id", ENTREPRISE);
  if (error) throw error;
  return data;
}

const pageVide = (): DonneesPage => ({ factures: [], fournisseurs: [], reglages: REGLAGES_DEFAUT });

describe("page Factures reçues", () => {
  test("un Factur-X glissé sur la fenêtre est lu, rangé, ouvert, validé puis payé", async () => {
    rendre();
    await screen.findByText("Aucune facture reçue pour l'instant", {}, ATTENTE);
    pont.emettre("glisser-deposer", { type: "depot", chemins: ["/home/u/Téléchargements/F2026-031 (Factur-X).pdf"] });
    await screen.findByText("1 facture ajoutée · 1 lue toute seule", {}, ATTENTE);
    const tiroir = await screen.findByRole("dialog", {}, ATTENTE);
    expect(within(tiroir).getByRole("heading", { name: String(FIRME.raison_sociale) })).toBeTruthy();
    expect(within(tiroir).getByText("Lignes lues (3)")).toBeTruthy();
    expect((within(tiroir).getByLabelText("Numéro") as HTMLInputElement).value).toBe("F2026-031");
    const [ligne] = await lignes();
    const document = facture(3);
    expect(ligne).toMatchObject({
      format: "facturx",
      lu_auto: true,
      source: "depot",
      statut: "a_verifier",
      fournisseur_nom: FIRME.raison_sociale,
      fournisseur_siren: "123456782",
      iban: FIRME.iban,
      fichier_nom: "F2026-031 (Factur-X).pdf",
      date_facture: "2026-03-14",
    });
    expect(Number(ligne.montant_ttc)).toBe(document.total_ttc);
    expect(ligne.fichier).toMatch(new RegExp(`^${ENTREPRISE}/recues/\\d+-[0-9a-z]{4}\\.pdf$`));
    expect(await fichiersStockes()).toHaveLength(1);

    fireEvent.click(within(tiroir).getByRole("button", { name: "Valider" }));
    await screen.findByText("Validée · ajoutée aux dépenses de la compta", {}, ATTENTE);
    const validee = await waitFor(async () => {
      const [l] = await lignes();
      expect(l.statut).toBe("validee");
      return l;
    }, ATTENTE);
    const { data: depense } = await base.from("depenses").select("montant_ttc").eq("id", validee.depense_id).single();
    expect(Number(depense?.montant_ttc)).toBe(document.total_ttc);

    // the drawer opens again on the validated row: its button is looked for on the whole screen
    fireEvent.click(await screen.findByRole("button", { name: "Marquer payée" }, ATTENTE));
    const fenetre = (await screen.findAllByRole("dialog")).at(-1)!;
    expect(within(fenetre).getByText("FR76 3000 6000 0112 3456 7890 189")).toBeTruthy();
    fireEvent.click(within(fenetre).getByRole("button", { name: /^Payée · / }));
    await screen.findByText("1 facture marquée payée", {}, ATTENTE);
    await waitFor(async () => expect((await lignes())[0].statut).toBe("payee"), ATTENTE);
  });

  test("la même facture une seconde fois : refusée avec son texte, sans second fichier stocké", async () => {
    const fichier = new Blob([facturX as BlobPart], { type: "application/pdf" });
    const premiere = await deposerFactureRecue(ENTREPRISE, "facture.pdf", fichier, pageVide());
    await expect(deposerFactureRecue(ENTREPRISE, "encore.pdf", fichier, { ...pageVide(), factures: [premiere] })).rejects.toThrow(
      "encore.pdf : cette facture (F2026-031) est déjà dans la boîte.",
    );
    expect(await fichiersStockes()).toEqual([premiere.fichier!.split("/").pop()]);
    expect(await lignes()).toHaveLength(1);
  });

  test("un fichier que le stockage refuse ne laisse aucune ligne", async () => {
    // The stand-in of the tests keeps objects under 1 MiB.
    const lourd = new Blob([new Uint8Array(2 * 1024 * 1024)], { type: "application/pdf" });
    await expect(deposerFactureRecue(ENTREPRISE, "scan.pdf", lourd, pageVide())).rejects.toThrow(FICHIER_TROP_LOURD);
    expect(await lignes()).toEqual([]);
    expect(await fichiersStockes()).toEqual([]);
  });

  test("un scan nommé d'après un fournisseur connu reprend son nom, son SIREN et son IBAN", async () => {
    const { data: contact, error } = await base
      .from("contacts")
      .insert({ entreprise_id: ENTREPRISE, type: "fournisseur", nom: "Jean", societe: "Pelvarin & Fils" })
      .select("id, nom, societe")
      .single();
    if (error) throw error;
    const precedente = await deposerFactureRecue(ENTREPRISE, "facture.pdf", new Blob([facturX as BlobPart]), pageVide());
    const scan = await deposerFactureRecue(ENTREPRISE, "scan-pelvarin-mars.pdf", new Blob([new Uint8Array([0x25, 0x50, 0x44, 0x46])]), {
      ...pageVide(),
      factures: [precedente],
      fournisseurs: [contact],
    });
    expect(scan).toMatchObject({
      format: "pdf",
      lu_auto: false,
      fournisseur_nom: "Pelvarin & Fils",
      fournisseur_siren: "123456782",
      iban: FIRME.iban,
      fournisseur_id: contact.id,
    });
    expect(scan.echeance).toBe(new Date(Date.now() + 30 * 86_400_000).toISOString().slice(0, 10));
  });

  test.each([
    ["45,6", 46],
    ["-3", 30],
  ])("réglages : un délai saisi %j est gardé comme %i", async (saisi, garde) => {
    rendre();
    fireEvent.click(await screen.findByRole("button", { name: "Réglages" }, ATTENTE));
    const fenetre = await screen.findByRole("dialog");
    fireEvent.change(within(fenetre).getByLabelText(/Échéance si la facture/), { target: { value: saisi } });
    fireEvent.change(within(fenetre).getByLabelText("Nom de la plateforme"), { target: { value: "  Plateforme A " } });
    fireEvent.click(within(fenetre).getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Réglages enregistrés", {}, ATTENTE);
    const { data } = await base.from("recues_reglages").select("delai_defaut, plateforme").eq("entreprise_id", ENTREPRISE).single();
    expect(data).toEqual({ delai_defaut: garde, plateforme: "Plateforme A" });
  });

  test("valider une facture dont le numéro modifié est déjà pris : rien ne change de statut; validée, ses champs sont figés", async () => {
    const ajouter = async (numero: string) => {
      const { data, error } = await base
        .from("factures_recues")
        .insert({
          entreprise_id: ENTREPRISE,
          fournisseur_nom: "Olivades",
          numero,
          montant_ht: 10,
          tva: 2,
          montant_ttc: 12,
          format: "pdf",
        })
        .select("id")
        .single();
      if (error) throw error;
      return data.id as string;
    };
    await ajouter("OL-1");
    const seconde = await ajouter("OL-2");
    rendre();
    fireEvent.click(await screen.findByText("OL-2 · PDF", {}, ATTENTE));
    const tiroir = await screen.findByRole("dialog");
    fireEvent.change(within(tiroir).getByLabelText("Numéro"), { target: { value: "OL-1" } });
    await within(tiroir).findByText(/^Même numéro qu'une facture déjà reçue le /);
    fireEvent.click(within(tiroir).getByRole("button", { name: "Valider" }));
    await screen.findByText("Une autre facture de ce fournisseur porte déjà ce numéro.", {}, ATTENTE);
    const statut = async () => (await base.from("factures_recues").select("statut, numero").eq("id", seconde).single()).data;
    expect(await statut()).toEqual({ statut: "a_verifier", numero: "OL-2" });

    fireEvent.change(within(tiroir).getByLabelText("Numéro"), { target: { value: "OL-3" } });
    fireEvent.click(within(tiroir).getByRole("button", { name: "Valider" }));
    await screen.findByText("Validée · ajoutée aux dépenses de la compta", {}, ATTENTE);
    await waitFor(async () => expect(await statut()).toEqual({ statut: "validee", numero: "OL-3" }), ATTENTE);
    // the drawer opens again on the validated row
    await screen.findByText(/^Facture validée : pour changer un montant/, {}, ATTENTE);
    const validee = screen.getByRole("dialog");
    expect((within(validee).getByLabelText("Montant TTC") as HTMLInputElement).disabled).toBe(true);
    expect((within(validee).getByLabelText("Note") as HTMLTextAreaElement).disabled).toBe(false);
    fireEvent.click(within(validee).getByRole("button", { name: "Plus d'actions" }));
    expect((await screen.findByRole("menuitem", { name: /Remettre à vérifier/ })).getAttribute("title")).toBe(
      "La dépense est retirée de la compta",
    );
    expect(screen.queryByRole("menuitem", { name: "Supprimer" })).toBeNull();
  });

  test.each(["validee", "payee"])("facture %s : sa note se tape et s'enregistre, ses montants restent figés", async (statut) => {
    const { data, error } = await serveur
      .from("factures_recues")
      .insert({
        entreprise_id: ENTREPRISE,
        fournisseur_nom: "Olivades",
        numero: "OL-9",
        montant_ht: 10,
        tva: 2,
        montant_ttc: 12,
        format: "pdf",
        statut,
        payee_le: statut === "payee" ? "2026-03-20" : null,
      })
      .select("id")
      .single();
    if (error) throw error;
    rendre();
    fireEvent.click(await screen.findByText("OL-9 · PDF", {}, ATTENTE));
    const tiroir = await screen.findByRole("dialog");
    expect((within(tiroir).getByLabelText("Montant TTC") as HTMLInputElement).disabled).toBe(true);
    fireEvent.change(within(tiroir).getByLabelText("Note"), { target: { value: "Payée par chèque n° 12" } });
    fireEvent.click(within(tiroir).getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Enregistré", {}, ATTENTE);
    const { data: lu } = await base.from("factures_recues").select("note, statut, montant_ttc").eq("id", data.id).single();
    expect(lu).toEqual({ note: "Payée par chèque n° 12", statut, montant_ttc: 12 });
  });

  test("refusée avec un motif puis supprimée : ni ligne ni fichier", async () => {
    const premiere = await deposerFactureRecue(
      ENTREPRISE,
      "facture.pdf",
      new Blob([facturX as BlobPart], { type: "application/pdf" }),
      pageVide(),
    );
    rendre();
    fireEvent.click(await screen.findByText(/^F2026-031 · Factur-X/, {}, ATTENTE));
    const tiroir = await screen.findByRole("dialog");
    fireEvent.click(within(tiroir).getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Refuser" }));
    const fenetre = (await screen.findAllByRole("dialog")).at(-1)!;
    expect((within(fenetre).getByRole("button", { name: "Refuser" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(fenetre).getByRole("button", { name: "Reçue deux fois" }));
    fireEvent.click(within(fenetre).getByRole("button", { name: "Refuser" }));
    await waitFor(async () => expect((await lignes())[0]).toMatchObject({ statut: "refusee", motif: "Reçue deux fois" }), ATTENTE);
    await screen.findByText((_, el) => el?.tagName === "P" && el.textContent === "Motif : Reçue deux fois", {}, ATTENTE);
    const refusee = screen.getByRole("dialog");
    fireEvent.click(within(refusee).getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Supprimer" }));
    await screen.findByText("Supprimée", {}, ATTENTE);
    expect(pont.appelsDe("plugin:dialog|message")[0].args).toMatchObject({
      message: `Supprimer la facture F2026-031 de ${FIRME.raison_sociale} ? Le fichier est supprimé aussi.`,
    });
    expect(await lignes()).toEqual([]);
    expect(await fichiersStockes()).not.toContain(premiere.fichier!.split("/").pop());
  });

  test("un .docx déposé avec deux PDF : refusé d'un mot, les deux PDF rangés « à vérifier »", async () => {
    rendre();
    const zone = await screen.findByRole("button", { name: /Glisse ici les factures de tes fournisseurs/ }, ATTENTE);
    fireEvent.drop(zone, {
      dataTransfer: {
        files: [new File(["PK"], "contrat.docx"), new File(["%PDF-1.4 a"], "scan-1.pdf"), new File(["%PDF-1.4 b"], "scan-2.PDF")],
      },
    });
    await screen.findByText("Seuls les PDF, XML et photos sont pris.", {}, ATTENTE);
    await screen.findByText("2 factures ajoutées", {}, ATTENTE);
    expect((await lignes()).map((l) => [l.fichier_nom, l.format, l.statut, l.lu_auto]).sort()).toEqual([
      ["scan-1.pdf", "pdf", "a_verifier", false],
      ["scan-2.PDF", "pdf", "a_verifier", false],
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
