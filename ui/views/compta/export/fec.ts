// The accounting entries file (FEC) and the CSV detail of a period, made on the fly from the
// firm's invoices and credit notes, their payments, its online sales and its expenses.
import { arrondiCents, lireNombre } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import { ventePayee } from "../../commandes/ventes";
import { libellePeriode } from "../../graphique/periodes";
import type { Depense } from "../../../ventes/depenses";
import {
  documentCompte,
  STATUTS_DOC,
  statutEffectif,
  TYPES_DOC,
  type DocumentVente,
  type StatutDoc,
  type TypeDoc,
} from "../../../ventes/documents";
import { dansPeriode, htDepense, jourDe, numeroJour, SOURCES, type PeriodeJours } from "../../../ventes/finances";
import type { CelluleCsv } from "../../../pdf/csv";

export const COLONNES_FEC = [
  "JournalCode",
  "JournalLib",
  "EcritureNum",
  "EcritureDate",
  "CompteNum",
  "CompteLib",
  "CompAuxNum",
  "CompAuxLib",
  "PieceRef",
  "PieceDate",
  "EcritureLib",
  "Debit",
  "Credit",
  "EcritureLet",
  "DateLet",
  "ValidDate",
  "Montantdevise",
  "Idevise",
] as const;

const JOURNAUX = { VE: "Ventes", AC: "Achats", BQ: "Banque" } as const;
type Journal = keyof typeof JOURNAUX;

const COMPTES = {
  clients: ["411000", "Clients"],
  prestations: ["706000", "Prestations de services"],
  marchandises: ["707000", "Ventes de marchandises"],
  tvaCollectee: ["445710", "TVA collectée"],
  tvaDeductible: ["445660", "TVA déductible"],
  fournisseurs: ["401000", "Fournisseurs"],
  banque: ["512000", "Banque"],
  commissions: ["622800", "Commissions plateformes"],
} as const;

const LOGICIELS = ["651000", "Redevances logiciels et abonnements"] as const;
export const COMPTES_CATEGORIES: Record<string, readonly [string, string]> = {
  "Logiciels & abonnements": LOGICIELS,
  "Serveur & base": LOGICIELS,
  "Outils de dev": LOGICIELS,
  "Comptes Apple / Google": LOGICIELS,
  "Site & domaine": LOGICIELS,
  "Pub & réseaux": ["623000", "Publicité, publications"],
  Matériel: ["606300", "Petit équipement"],
  "Produits / stock": ["607000", "Achats de marchandises"],
  "Marque & juridique": ["622600", "Honoraires"],
  Déplacements: ["625100", "Voyages et déplacements"],
  "Loyer & charges": ["613200", "Locations immobilières"],
  "Sous-traitance": ["611000", "Sous-traitance générale"],
  "Banque & assurances": ["627000", "Services bancaires et assimilés"],
  Repas: ["625700", "Réceptions"],
  Autre: ["628000", "Charges diverses"],
};

export const LIBELLES_FEC: Record<string, string> = {
  caisse: "Caisse",
  brenmoorplus_apple: "App Store",
  brenmoorplus_google: "Google Play",
  brenmoorplus: "Brenmoor+",
  shopify: "Shopify",
  impact: "Impact",
  stripe: "Stripe",
  sumup: "SumUp",
};

export interface FirmeFec {
  siret?: unknown;
  tva_applicable?: unknown;
}

/** A text of the file: runs of tabs and line breaks become one space, then trimmed. */
const texte = (t: unknown) => (t === null || t === undefined ? "" : String(t)).replace(/[\t\r\n]+/g, " ").trim();
const jourFec = (jour: string) => jour.slice(0, 10).replace(/-/g, "");
const cents = (x: unknown) => Math.round(arrondiCents(lireNombre(x)) * 100);
const montant = (c: number) => {
  const absolu = Math.abs(c);
  return `${c < 0 ? "-" : ""}${Math.floor(absolu / 100)},${String(absolu % 100).padStart(2, "0")}`;
};

/** The auxiliary account of a customer ("C") or supplier ("F"): the name's letters and digits, upper-cased, 14 at most. */
export function compteAuxiliaire(prefixe: "C" | "F", nom: string | null | undefined): string {
  const propre = (nom ?? "")
    .normalize("NFD")
    .replace(/[^A-Za-z0-9]/g, "")
    .toUpperCase()
    .slice(0, 14);
  return propre ? `${prefixe}${propre}` : "";
}

interface LigneEcriture {
  compte: readonly [string, string];
  aux?: [string, string];
  debit: number;
  credit: number;
}

function redacteur() {
  const compteurs: Record<Journal, number> = { VE: 0, AC: 0, BQ: 0 };
  const rangs: string[][] = [];
  const ecrire = (journal: Journal, jour: string, piece: string, libelle: string, lignes: LigneEcriture[]) => {
    const restantes = lignes.filter((l) => Math.abs(l.debit) >= 0.5 || Math.abs(l.credit) >= 0.5);
    if (!restantes.length) return;
    compteurs[journal] += 1;
    const numero = `${journal}${String(compteurs[journal]).padStart(5, "0")}`;
    const date = jourFec(jour);
    for (const l of restantes) {
      let { debit, credit } = l;
      if (debit < 0) {
        credit += -debit;
        debit = 0;
      }
      if (credit < 0) {
        debit += -credit;
        credit = 0;
      }
      rangs.push([
        journal,
        JOURNAUX[journal],
        numero,
        date,
        l.compte[0],
        l.compte[1],
        l.aux?.[0] ?? "",
        texte(l.aux?.[1]),
        texte(piece),
        date,
        texte(libelle),
        montant(debit),
        montant(credit),
        "",
        "",
        date,
        "",
        "",
      ]);
    }
  };
  return { ecrire, rangs };
}

const numeroIdVente = (id: string) => id.replace(/^[a-z_]+:/, "").slice(0, 30);

/** The entries file of a calendar year or of a period {debut, fin}. */
export function construireFec(
  entreprise: FirmeFec,
  documents: DocumentVente[],
  depenses: Depense[],
  ventes: Vente[],
  periode: number | PeriodeJours,
): { nom: string; texte: string; lignes: number } {
  const p = typeof periode === "number" ? { debut: `${periode}-01-01`, fin: `${periode}-12-31` } : periode;
  const dans = dansPeriode(p);
  const avecTva = entreprise.tva_applicable !== false;
  const tvaDe = (x: unknown) => (avecTva ? cents(x) : 0);
  const { ecrire, rangs } = redacteur();

  const docs = documents
    .filter((d) => d.type !== "devis" && documentCompte(d) && dans(d.date_emission))
    .sort((a, b) => numeroJour(a.date_emission) - numeroJour(b.date_emission));
  for (const d of docs) {
    const ttc = Math.abs(cents(d.total_ttc));
    const tva = Math.abs(tvaDe(d.total_tva));
    const ht = ttc - tva;
    const client: [string, string] = [compteAuxiliaire("C", d.client_nom || "CLIENT"), d.client_nom ?? ""];
    const avoir = d.type === "avoir";
    const sens = (x: number) => (avoir ? { debit: 0, credit: x } : { debit: x, credit: 0 });
    const inverse = (x: number) => (avoir ? { debit: x, credit: 0 } : { debit: 0, credit: x });
    ecrire("VE", d.date_emission, d.numero, `${avoir ? "Avoir" : "Facture"} ${d.numero} ${d.client_nom ?? ""}`, [
      { compte: COMPTES.clients, aux: client, ...sens(ttc) },
      { compte: COMPTES.prestations, ...inverse(ht) },
      { compte: COMPTES.tvaCollectee, ...inverse(tva) },
    ]);
    if (!avoir && d.statut === "payee" && d.payee_le && dans(d.payee_le)) {
      ecrire("BQ", d.payee_le, d.numero, `Règlement ${d.numero} ${d.client_nom ?? ""}`, [
        { compte: COMPTES.banque, debit: ttc, credit: 0 },
        { compte: COMPTES.clients, aux: client, debit: 0, credit: ttc },
      ]);
    }
  }

  const duPeriode = ventes
    .filter((v) => dans(jourDe(v.date)) && ventePayee(v))
    .sort((a, b) => new Date(a.date).getTime() - new Date(b.date).getTime());
  for (const v of duPeriode) {
    const brut = cents(v.brut);
    const tva = tvaDe(v.tva);
    const frais = cents(v.frais);
    ecrire("VE", jourDe(v.date), numeroIdVente(v.id), `${LIBELLES_FEC[v.source] ?? v.source} ${v.libelle ?? ""}`, [
      { compte: COMPTES.banque, debit: brut - frais, credit: 0 },
      { compte: COMPTES.commissions, debit: frais, credit: 0 },
      { compte: COMPTES.marchandises, debit: 0, credit: brut - tva },
      { compte: COMPTES.tvaCollectee, debit: 0, credit: tva },
    ]);
  }

  const achats = depenses.filter((d) => dans(d.date)).sort((a, b) => numeroJour(a.date) - numeroJour(b.date));
  for (const d of achats) {
    const ttc = cents(d.montant_ttc);
    const tva = tvaDe(d.tva);
    const fournisseur: [string, string] = [compteAuxiliaire("F", d.fournisseur || d.libelle), d.fournisseur || d.libelle];
    const piece = d.libelle.slice(0, 30);
    ecrire("AC", d.date, piece, d.libelle, [
      { compte: COMPTES_CATEGORIES[d.categorie ?? ""] ?? COMPTES_CATEGORIES.Autre, debit: ttc - tva, credit: 0 },
      { compte: COMPTES.tvaDeductible, debit: tva, credit: 0 },
      { compte: COMPTES.fournisseurs, aux: fournisseur, debit: 0, credit: ttc },
    ]);
    ecrire("BQ", d.date, piece, `Règlement ${d.libelle}`, [
      { compte: COMPTES.fournisseurs, aux: fournisseur, debit: ttc, credit: 0 },
      { compte: COMPTES.banque, debit: 0, credit: ttc },
    ]);
  }

  const siren =
    String(entreprise.siret ?? "")
      .replace(/\D/g, "")
      .slice(0, 9) || "000000000";
  return {
    nom: `${siren}FEC${jourFec(p.fin)}.txt`,
    texte: [COLONNES_FEC.join("\t"), ...rangs.map((r) => r.join("\t"))].join("\r\n"),
    lignes: rangs.length,
  };
}

/** The period part of export file names: 2026, T2-2026, a month YYYY-MM, or "<debut> au <fin>". */
export function nomPeriodeFichier(periode: PeriodeJours): string {
  const libelle = libellePeriode(periode);
  if (/^\d{4}$/.test(libelle)) return libelle;
  if (libelle.includes("trimestre")) return `T${libelle.charAt(0)}-${periode.debut.slice(0, 4)}`;
  if (libelle.includes("–")) return `${periode.debut} au ${periode.fin}`;
  return periode.debut.slice(0, 7);
}

/** The rows of the CSV detail, header first; numbers stay numbers until the file is written. */
export function lignesExportCompta(
  documents: DocumentVente[],
  ventes: Vente[],
  depenses: Depense[],
  dans: (date: string | null | undefined) => boolean,
  detaille: boolean,
): CelluleCsv[][] {
  const entete = [
    "Type",
    "Numéro / libellé",
    "Date",
    "Client / fournisseur",
    "Catégorie",
    ...(detaille ? ["Statut"] : []),
    "HT",
    "TVA",
    "TTC",
    "Commission",
  ];
  const lignes: CelluleCsv[][] = [entete];
  const docs = documents
    .filter((d) => d.type !== "devis" && dans(d.date_emission) && (detaille || d.statut !== "brouillon"))
    .sort((a, b) => numeroJour(a.date_emission) - numeroJour(b.date_emission));
  for (const d of docs) {
    const type = TYPES_DOC[d.type as TypeDoc] ?? d.type;
    const montants = [lireNombre(d.total_ht), lireNombre(d.total_tva), lireNombre(d.total_ttc), 0];
    if (detaille) {
      const statut = statutEffectif(d);
      lignes.push([
        type,
        d.numero,
        d.date_emission,
        d.client_nom,
        d.nature === "acompte" ? "Acompte" : "",
        STATUTS_DOC[statut as StatutDoc]?.label ?? statut,
        ...montants,
      ]);
    } else {
      lignes.push([type, d.numero, d.date_emission, d.client_nom, d.statut, ...montants]);
    }
  }
  for (const v of ventes.filter((x) => dans(jourDe(x.date)))) {
    lignes.push([
      "Vente en ligne",
      v.libelle ?? "",
      jourDe(v.date),
      SOURCES[v.source] ?? v.source,
      "",
      ...(detaille ? ["Encaissé"] : []),
      arrondiCents(lireNombre(v.brut) - lireNombre(v.tva)),
      lireNombre(v.tva),
      lireNombre(v.brut),
      lireNombre(v.frais),
    ]);
  }
  for (const d of depenses.filter((x) => dans(x.date))) {
    lignes.push([
      d.charge_id ? "Charge fixe" : "Dépense",
      d.libelle,
      d.date,
      d.fournisseur ?? "",
      d.categorie ?? "",
      ...(detaille ? [""] : []),
      arrondiCents(htDepense(d)),
      lireNombre(d.tva),
      lireNombre(d.montant_ttc),
      0,
    ]);
  }
  return lignes;
}

/** The same rows with every number written with a decimal comma, as the file holds them. */
export function cellulesAvecVirgule(lignes: CelluleCsv[][]): CelluleCsv[][] {
  return lignes.map((l) => l.map((c) => (typeof c === "number" ? String(c).replace(".", ",") : c)));
}
