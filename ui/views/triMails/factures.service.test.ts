// Supplier invoices filed from mail against the local stand-in of the hosted service, the native
// batch command played by a fake folder: an e-invoice read whole, a scan with the amount of its
// mail, a file filed once however often it comes, the service's refusals leaving no stored file,
// and a refused upload holding the cursor for the next pass.
import "../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { boitesChangees } from "../../donnees/boitesMail";
import { base64DOctets } from "../../donnees/fichiers";
import type { PieceTri } from "../../donnees/typesNatifs";
import { formaterEuros } from "../../kit/format";
import { Toasts } from "../../kit/toast";
import { chargerPdf } from "../../pdf/bibliotheque";
import { pdfFacturX } from "../../pdf/exportFacture";
import { FIRME, facture } from "../../pdf/facturX.exemples";
import { dossierTriFactice, mailTri, type DossierTriFactice } from "../../tests/dossierTriFactice";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { injecterPanne } from "../../tests/pannesService";
import { installerPontFactice } from "../../tests/pontFactice";
import { empreinteSha256 } from "./factures";
import { passeTri } from "./passe";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
const BOITE = {
  cle: "essai-factures",
  compte: {
    email: "compta@salon.fr",
    nom: "Salon",
    utilisateur: "compta@salon.fr",
    imap_hote: "imap.salon.fr",
    imap_port: 993,
    smtp_hote: "smtp.salon.fr",
    smtp_port: 465,
  },
};
const maintenant = () => new Date("2025-03-01T09:00:00+01:00");

let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let dossier: DossierTriFactice;
let facturX: Uint8Array;

const pdf = (nom: string, octets: Uint8Array, type_mime = "application/pdf"): PieceTri => ({
  index: 0,
  nom,
  type_mime,
  taille: octets.length,
  base64: base64DOctets(octets),
});
const scan = (graine: string) => new TextEncoder().encode(`%PDF-1.4\n% ${graine}\n%%EOF\n`);
const passe = () => passeTri({ id: firme.id, slug: firme.slug }, null, maintenant);
const journal = async () =>
  (
    await serveur
      .from("tri_mails_journal")
      .select("cle, type, statut, methode, resume, erreur, facture_id, details")
      .eq("entreprise_id", firme.id)
      .order("created_at")
  ).data ?? [];
const recues = async () =>
  (
    await serveur
      .from("factures_recues")
      .select(
        "id, statut, numero, fournisseur_nom, fournisseur_id, montant_ttc, lu_auto, format, source, fichier, fichier_nom, empreinte, categorie, date_facture, echeance, note, donnees, source_mail",
      )
      .eq("entreprise_id", firme.id)
      .order("created_at")
  ).data ?? [];
const curseur = async () =>
  (await serveur.from("tri_mails_curseurs").select("dernier_uid").eq("entreprise_id", firme.id).maybeSingle()).data;
async function stockes(): Promise<string[]> {
  const { data } = await serveur.storage.from("ostrel").list(`${firme.id}/recues`);
  return (data ?? []).map((o) => o.name);
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Factures depuis les mails");
  await chargerPdf();
  facturX = await pdfFacturX(FIRME, facture(3, { numero: "F2026-031" }), null);
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  dossier = dossierTriFactice([]);
  installerPontFactice((a) => {
    if (a.nom === "mail_comptes") return [BOITE];
    if (a.nom === "mail_tri_lot") return dossier.repondre(a);
    return null;
  });
  boitesChangees();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(async () => {
  for (const table of ["tri_mails_journal", "tri_mails_curseurs", "factures_recues", "recues_reglages", "tri_mails_reglages", "contacts"]) {
    await serveur.from(table).delete().eq("entreprise_id", firme.id);
  }
  const noms = await stockes();
  if (noms.length) await serveur.storage.from("ostrel").remove(noms.map((n) => `${firme.id}/recues/${n}`));
});

afterAll(async () => {
  await firme.retirer();
  await base.auth.signOut();
});

describe("filing", () => {
  test("an e-invoice is filed with what its XML says, once however many mails bring it", async () => {
    render(createElement(Toasts));
    dossier.mails = [
      mailTri(1, { de: "facturation@olivades.fr", de_nom: "Olivades", objet: "Votre facture", pieces: [pdf("F2026-031.pdf", facturX)] }),
      mailTri(2, { de: "facturation@olivades.fr", objet: "Relance : votre facture", pieces: [pdf("copie.pdf", facturX)] }),
    ];
    await passe();
    const [ligne, ...autres] = await recues();
    expect(autres).toEqual([]);
    expect(ligne).toMatchObject({
      statut: "a_verifier",
      numero: "F2026-031",
      lu_auto: true,
      format: "facturx",
      source: "mail",
      fichier_nom: "F2026-031.pdf",
      empreinte: await empreinteSha256(facturX as Uint8Array<ArrayBuffer>),
      categorie: "Autre",
      source_mail: { boite: "compta@salon.fr", dossier: "INBOX", uid: 1, message_id: "m1@essai", de: "facturation@olivades.fr" },
    });
    expect(Number(ligne.montant_ttc)).toBeGreaterThan(0);
    expect(ligne.note).toBe("Reçue par mail de Olivades <facturation@olivades.fr> le 01/03/2025.");
    expect(ligne.fichier).toMatch(new RegExp(`^${firme.id}/recues/\\d+-[0-9a-z]{4}\\.pdf$`));
    expect(await stockes()).toHaveLength(1);
    const entrees = await journal();
    expect(entrees).toHaveLength(1);
    expect(entrees[0]).toMatchObject({
      type: "facture",
      statut: "fait",
      methode: "facturx",
      facture_id: ligne.id,
      details: { fichier_nom: "F2026-031.pdf" },
    });
    expect(await screen.findByText(/^Envoyée dans Factures reçues : Facture /)).toBeTruthy();
    expect(await curseur()).toEqual({ dernier_uid: 2 });
  });

  test("a scan in a mail about an invoice takes the mail's amount, the firm's delay and category, and is to be completed", async () => {
    await serveur.from("recues_reglages").insert({ entreprise_id: firme.id, delai_defaut: 10, categorie_defaut: "Fournitures" });
    const { data: contact } = await serveur
      .from("contacts")
      .insert({ entreprise_id: firme.id, type: "fournisseur", nom: "Marc", societe: "Papeterie Morel", email: "Marc@Morel.fr" })
      .select("id")
      .single();
    dossier.mails = [
      mailTri(1, {
        de: "marc@morel.fr",
        objet: "Votre facture n° 12",
        date: "2025-02-20T10:00:00+01:00",
        texte: "Bonjour,\nMontant TTC : 1 234,50 €\nCordialement",
        pieces: [pdf("scan.pdf", scan("morel"))],
      }),
    ];
    await passe();
    const [ligne] = await recues();
    expect(ligne).toMatchObject({
      fournisseur_nom: "Papeterie Morel",
      fournisseur_id: contact!.id,
      lu_auto: false,
      format: "pdf",
      categorie: "Fournitures",
      date_facture: "2025-02-20",
      echeance: "2025-03-02",
      donnees: { a_completer: true },
      note: "À compléter : reçue par mail de marc@morel.fr le 20/02/2025, sans données lisibles (vérifie le fournisseur et le montant).",
    });
    expect(Number(ligne.montant_ttc)).toBe(1234.5);
    expect((await journal())[0].resume).toBe(`Facture Papeterie Morel · ${formaterEuros(1234.5)} · à compléter`);
  });

  test("two scans of one mail are both filed, without an amount; the supplier's earlier category and contact are kept", async () => {
    await serveur
      .from("factures_recues")
      .insert({ entreprise_id: firme.id, fournisseur_nom: "FOURNISSEUR", categorie: "Logiciels", numero: "ancienne" });
    dossier.mails = [
      mailTri(1, {
        de: "compta@fournisseur.fr",
        objet: "Vos factures",
        texte: "Total : 80 €",
        pieces: [pdf("a.pdf", scan("a")), pdf("b.pdf", scan("b"))],
      }),
    ];
    await passe();
    const nouvelles = (await recues()).filter((r) => r.source === "mail");
    expect(nouvelles.map((r) => [r.fichier_nom, r.fournisseur_nom, Number(r.montant_ttc), r.categorie])).toEqual([
      ["a.pdf", "Fournisseur", 0, "Logiciels"],
      ["b.pdf", "Fournisseur", 0, "Logiciels"],
    ]);
  });

  test.each([
    ["a quote", { objet: "Votre facture", pieces: [pdf("devis-2025.pdf", scan("devis"))] }],
    [
      "a scan in a mail about a quote and an invoice",
      { objet: "Votre devis et facture", pieces: [pdf("scan.pdf", scan("devis-facture"))] },
    ],
    ["a scan in a mail about nothing of the kind", { objet: "Photos du chantier", pieces: [pdf("scan.pdf", scan("photos"))] }],
  ])("%s is never filed nor journaled", async (_cas, champs) => {
    dossier.mails = [mailTri(1, champs)];
    await passe();
    expect(await recues()).toEqual([]);
    expect(await journal()).toEqual([]);
  });

  test("an XML that is neither CII nor UBL is filed as data to complete", async () => {
    const xml = new TextEncoder().encode('<?xml version="1.0"?><invoice><total>12</total></invoice>');
    dossier.mails = [mailTri(1, { de: "robot@exemple.fr", objet: "Export", pieces: [pdf("export.xml", xml, "application/xml")] })];
    await passe();
    const [ligne] = await recues();
    expect(ligne).toMatchObject({ format: "autre", lu_auto: false });
    expect(ligne.fichier).toMatch(/\.xml$/);
    expect((await journal())[0].resume).toMatch(/ · à compléter$/);
  });

  test("with the invoices switch off, nothing is filed", async () => {
    await serveur.from("tri_mails_reglages").insert({ entreprise_id: firme.id, agenda: true, factures: false });
    dossier.mails = [mailTri(1, { pieces: [pdf("facture.pdf", facturX)] })];
    await passe();
    expect(await recues()).toEqual([]);
  });
});

describe("refusals", () => {
  test("a file already among the received invoices is journaled as such, and nothing is uploaded", async () => {
    const { data: deja } = await serveur
      .from("factures_recues")
      .insert({
        entreprise_id: firme.id,
        fournisseur_nom: "Olivades",
        empreinte: await empreinteSha256(facturX as Uint8Array<ArrayBuffer>),
      })
      .select("id")
      .single();
    dossier.mails = [mailTri(1, { pieces: [pdf("facture.pdf", facturX)] })];
    await passe();
    expect(await journal()).toMatchObject([
      { statut: "deja", facture_id: deja!.id, resume: expect.stringMatching(/ · déjà dans Factures reçues$/) },
    ]);
    expect(await stockes()).toEqual([]);
  });

  test(
    "a second file with the number of an invoice of the same supplier is refused by the service " + "and its stored file removed",
    async () => {
      dossier.mails = [mailTri(1, { pieces: [pdf("facture.pdf", facturX)] })];
      await passe();
      const autre = await pdfFacturX(FIRME, facture(4, { numero: "F2026-031" }), null);
      dossier.mails.push(mailTri(2, { pieces: [pdf("facture-bis.pdf", autre)] }));
      await passe();
      expect(await recues()).toHaveLength(1);
      expect(await stockes()).toHaveLength(1);
      expect((await journal()).map((e) => e.statut)).toEqual(["fait", "deja"]);
    },
  );

  test(
    "a connection dropped once the entry is written: the entry goes back to an error, the " +
      "cursor waits, the next pass files the invoice once",
    async () => {
      dossier.mails = [mailTri(1), mailTri(2, { objet: "Votre facture", pieces: [pdf("scan.pdf", scan("coupure"))] }), mailTri(3)];
      const panne = injecterPanne(
        (r) => r.methode === "GET" && r.adresse.includes("/factures_recues?select=id&") && r.adresse.includes("empreinte=eq."),
      );
      await passe();
      panne.retirer();
      expect(panne.vues).toBeGreaterThan(0);
      expect(await journal()).toMatchObject([
        { type: "facture", statut: "erreur", erreur: expect.stringMatching(/fetch/i) },
        { type: "message", statut: "en_cours" },
      ]);
      expect(await curseur()).toEqual({ dernier_uid: 1 });

      await passe();
      expect(await journal()).toMatchObject([{ type: "facture", statut: "fait" }]);
      expect(await recues()).toHaveLength(1);
      expect(await curseur()).toEqual({ dernier_uid: 3 });
    },
  );

  test("a read that fails before the row is written leaves no stored file; the next pass stores and files it once", async () => {
    dossier.mails = [mailTri(1, { objet: "Votre facture", de_nom: "Lumen", pieces: [pdf("scan.pdf", scan("orpheline"))] })];
    const panne = injecterPanne(
      (r) => r.methode === "GET" && r.adresse.includes("/factures_recues?") && r.adresse.includes("fournisseur_nom=ilike."),
    );
    await passe();
    panne.retirer();
    expect(panne.vues).toBeGreaterThan(0);
    expect(await recues()).toEqual([]);
    expect(await stockes()).toEqual([]);
    expect(await curseur()).toEqual({ dernier_uid: 0 });

    await passe();
    const [recue] = await recues();
    expect(await stockes()).toEqual([recue.fichier.split("/").pop()]);
    expect(await curseur()).toEqual({ dernier_uid: 1 });
  });

  test("a refused upload is journaled as an error and holds the cursor; the next pass reads the message again", async () => {
    // The stand-in of the tests keeps objects under 1 MiB.
    const lourd = new Uint8Array(2 * 1024 * 1024);
    lourd.set(new TextEncoder().encode("%PDF-1.4\n"));
    dossier.mails = [mailTri(1), mailTri(2, { objet: "Votre facture", pieces: [pdf("scan.pdf", lourd)] }), mailTri(3)];
    await passe();
    expect(await journal()).toMatchObject([
      { type: "facture", statut: "erreur", erreur: "Fichier trop lourd : 50 Mo au plus." },
      { type: "message", statut: "en_cours", erreur: "Fichier trop lourd : 50 Mo au plus.", details: { essais: 1 } },
    ]);
    expect(await recues()).toEqual([]);
    expect(await curseur()).toEqual({ dernier_uid: 1 });

    dossier.mails[1] = mailTri(2, { objet: "Votre facture", pieces: [pdf("scan.pdf", scan("plus léger"))] });
    await passe();
    expect(await journal()).toMatchObject([{ statut: "erreur" }, { statut: "fait" }]);
    expect(await recues()).toHaveLength(1);
    expect(await curseur()).toEqual({ dernier_uid: 3 });
  });
});
