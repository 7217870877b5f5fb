// The accounting entries file (FEC) and the CSV detail of a period, made on the fly from the
// firm's invoices and credit notes, their payments, its online sales and its expenses.
import { arrondiCents, lireNombre } from "../../../kit/format";
import { retirerAccents } from "../../../kit/texte";
import type { Vente } from "../../../donnees/lignes";
import { ventePayee } from "../../commandes/ventes";
import { libellePeriode } from "../../graphique/periodes";
import type { Depense } from "../../../ventes/depenses";
import {
  documentEmis,
  STATUTS_DOC,
  statutEffectif,
  TYPES_DOC,
  type DocumentVente,
  type StatutDoc,
  type TypeDoc,
} from "../../../ventes/documents";
import { dansPeriode, htDepense, jourDe, numeroJour, SOURCES, type PeriodeJours } from "../../../ventes/finances";
import type { CelluleCsv } from "../../../pdf/csv";
import { datePdf } from "../../../pdf/formats";
import { tamponUtf8, type SortieOctets } from "./tamponUtf8";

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
/** An amount in whole cents; a stored number is read as it is, as `lireNombre` would. */
const cents = (x: unknown) => Math.round(arrondiCents(typeof x === "number" ? (Number.isFinite(x) ? x : 0) : lireNombre(x)) * 100);
const montant = (c: number) => {
  const absolu = Math.abs(c);
  return `${c < 0 ? "-" : ""}${Math.floor(absolu / 100)},${String(absolu % 100).padStart(2, "0")}`;
};

/** The auxiliary account of a customer ("C") or supplier ("F"): the name's letters and digits, upper-cased, 14 at most. */
export function compteAuxiliaire(prefixe: "C" | "F", nom: string | null | undefined): string {
  const propre = retirerAccents(nom ?? "")
    .replace(/[^A-Za-z0-9]/g, "")
    .toUpperCase()
    .slice(0, 14);
  return propre ? `${prefixe}${propre}` : "";
}

/** An auxiliary account of the file: its number and its label as written. */
type Auxiliaire = readonly [string, string];

/** Where the file's UTF-8 bytes go, piece after piece in order; each piece is only valid until the call returns. */
export type SortieFec = SortieOctets;

const LIGNES_PAR_ECRITURE = 4;

/**
 * The entry writer: each entry's lines are held in fixed slots until the entry ends, then written
 * as UTF-8 straight into the piece being filled, so no row ever exists as cells, a string or an object.
 */
function redacteur(sortie: SortieFec) {
  const compteurs: Record<Journal, number> = { VE: 0, AC: 0, BQ: 0 };
  const comptes: (readonly [string, string])[] = new Array(LIGNES_PAR_ECRITURE);
  const auxiliaires: (Auxiliaire | null)[] = new Array(LIGNES_PAR_ECRITURE);
  const debits = new Float64Array(LIGNES_PAR_ECRITURE);
  const credits = new Float64Array(LIGNES_PAR_ECRITURE);
  const tampon = tamponUtf8(sortie);
  const { ecrire } = tampon;
  let n = 0;
  let journal: Journal = "VE";
  let jour = "";
  let piece = "";
  let libelle = "";
  let rangs = 0;

  const ecriture = (j: Journal, jourEcriture: string, pieceEcriture: string, libelleEcriture: string) => {
    journal = j;
    jour = jourEcriture;
    piece = pieceEcriture;
    libelle = libelleEcriture;
    n = 0;
  };
  const ligne = (compte: readonly [string, string], aux: Auxiliaire | null, debit: number, credit: number) => {
    if (!(Math.abs(debit) >= 0.5 || Math.abs(credit) >= 0.5)) return;
    comptes[n] = compte;
    auxiliaires[n] = aux;
    debits[n] = debit;
    credits[n] = credit;
    n += 1;
  };
  const finir = () => {
    if (!n) return;
    compteurs[journal] += 1;
    const date = jourFec(jour);
    const tete = `\r\n${journal}\t${JOURNAUX[journal]}\t${journal}${String(compteurs[journal]).padStart(5, "0")}\t${date}\t`;
    const pieceFec = texte(piece);
    const libelleFec = texte(libelle);
    for (let i = 0; i < n; i++) {
      let debit = debits[i];
      let credit = credits[i];
      if (debit < 0) {
        credit += -debit;
        debit = 0;
      }
      if (credit < 0) {
        debit += -credit;
        credit = 0;
      }
      const aux = auxiliaires[i];
      ecrire(tete);
      ecrire(comptes[i][0]);
      ecrire("\t");
      ecrire(comptes[i][1]);
      ecrire("\t");
      if (aux) ecrire(aux[0]);
      ecrire("\t");
      if (aux) ecrire(aux[1]);
      ecrire("\t");
      ecrire(pieceFec);
      ecrire("\t");
      ecrire(date);
      ecrire("\t");
      ecrire(libelleFec);
      ecrire("\t");
      ecrire(montant(debit));
      ecrire("\t");
      ecrire(montant(credit));
      ecrire("\t\t\t");
      ecrire(date);
      ecrire("\t\t");
    }
    rangs += n;
    n = 0;
    tampon.suite();
  };
  return { ecriture, ligne, finir, vider: tampon.vider, ecrire, rangs: () => rangs };
}

/** `faire` of each value made once, for the names that come back on every row. */
function uneFoisPar<K, V>(faire: (k: K) => V): (k: K) => V {
  const faits = new Map<K, V>();
  return (k) => {
    let v = faits.get(k);
    if (v === undefined) {
      v = faire(k);
      faits.set(k, v);
    }
    return v;
  };
}

/** The positions of `elements` ordered by `cle`, ties kept in their order. */
function ordre<T>(elements: T[], cle: (e: T) => number): number[] {
  const cles = elements.map(cle);
  return elements.map((_, i) => i).sort((a, b) => cles[a] - cles[b]);
}

const numeroIdVente = (id: string) => id.replace(/^[a-z_]+:/, "").slice(0, 30);

/** The days of a calendar year, or the period itself. */
function periodeFec(periode: number | PeriodeJours): PeriodeJours {
  return typeof periode === "number" ? { debut: `${periode}-01-01`, fin: `${periode}-12-31` } : periode;
}

/**
 * Writes the entries file of a calendar year or of a period {debut, fin} to `sortie` as UTF-8 bytes
 * (no byte-order mark), a piece at a time; gives the file's name and its number of rows.
 */
export function ecrireFec(
  entreprise: FirmeFec,
  documents: DocumentVente[],
  depenses: Depense[],
  ventes: Vente[],
  periode: number | PeriodeJours,
  sortie: SortieFec,
): { nom: string; lignes: number } {
  const p = periodeFec(periode);
  const dans = dansPeriode(p);
  const avecTva = entreprise.tva_applicable !== false;
  const tvaDe = (x: unknown) => (avecTva ? cents(x) : 0);
  const r = redacteur(sortie);
  r.ecrire(COLONNES_FEC.join("\t"));

  const auxComptes = documents.filter((d) => d.type !== "devis" && documentEmis(d));
  const client = uneFoisPar((nom: string | null | undefined): Auxiliaire => [compteAuxiliaire("C", nom || "CLIENT"), texte(nom ?? "")]);
  const clientDe = (d: DocumentVente) => client(d.client_nom);
  const reglement = (d: DocumentVente) => {
    const ttc = Math.abs(cents(d.total_ttc));
    r.ecriture("BQ", d.payee_le as string, d.numero, `Règlement ${d.numero} ${d.client_nom ?? ""}`);
    r.ligne(COMPTES.banque, null, ttc, 0);
    r.ligne(COMPTES.clients, clientDe(d), 0, ttc);
    r.finir();
  };
  const payeeDansPeriode = (d: DocumentVente) => d.type === "facture" && d.statut === "payee" && dans(d.payee_le);
  const docs = auxComptes.filter((d) => dans(d.date_emission));
  for (const i of ordre(docs, (d) => numeroJour(d.date_emission))) {
    const d = docs[i];
    const ttc = Math.abs(cents(d.total_ttc));
    const tva = Math.abs(tvaDe(d.total_tva));
    const ht = ttc - tva;
    const avoir = d.type === "avoir";
    r.ecriture("VE", d.date_emission, d.numero, `${avoir ? "Avoir" : "Facture"} ${d.numero} ${d.client_nom ?? ""}`);
    r.ligne(COMPTES.clients, clientDe(d), avoir ? 0 : ttc, avoir ? ttc : 0);
    r.ligne(COMPTES.prestations, null, avoir ? ht : 0, avoir ? 0 : ht);
    r.ligne(COMPTES.tvaCollectee, null, avoir ? tva : 0, avoir ? 0 : tva);
    r.finir();
    if (payeeDansPeriode(d)) reglement(d);
  }
  // Receipts of the period whose invoice was issued outside it (most often the year before).
  const tardifs = auxComptes.filter((d) => payeeDansPeriode(d) && !dans(d.date_emission));
  for (const i of ordre(tardifs, (d) => numeroJour(d.payee_le as string))) reglement(tardifs[i]);

  const duPeriode = ventes.filter((v) => dans(jourDe(v.date)) && ventePayee(v));
  for (const i of ordre(duPeriode, (v) => new Date(v.date).getTime())) {
    const v = duPeriode[i];
    const brut = cents(v.brut);
    const tva = tvaDe(v.tva);
    const frais = cents(v.frais);
    r.ecriture("VE", jourDe(v.date), numeroIdVente(v.id), `${LIBELLES_FEC[v.source] ?? v.source} ${v.libelle ?? ""}`);
    r.ligne(COMPTES.banque, null, brut - frais, 0);
    r.ligne(COMPTES.commissions, null, frais, 0);
    r.ligne(COMPTES.marchandises, null, 0, brut - tva);
    r.ligne(COMPTES.tvaCollectee, null, 0, tva);
    r.finir();
  }

  const fournisseur = uneFoisPar((nom: string): Auxiliaire => [compteAuxiliaire("F", nom), texte(nom)]);
  const achats = depenses.filter((d) => dans(d.date));
  for (const i of ordre(achats, (d) => numeroJour(d.date))) {
    const d = achats[i];
    const ttc = cents(d.montant_ttc);
    const tva = tvaDe(d.tva);
    const aux = fournisseur(d.fournisseur || d.libelle);
    const piece = d.libelle.slice(0, 30);
    r.ecriture("AC", d.date, piece, d.libelle);
    r.ligne(COMPTES_CATEGORIES[d.categorie ?? ""] ?? COMPTES_CATEGORIES.Autre, null, ttc - tva, 0);
    r.ligne(COMPTES.tvaDeductible, null, tva, 0);
    r.ligne(COMPTES.fournisseurs, aux, 0, ttc);
    r.finir();
    r.ecriture("BQ", d.date, piece, `Règlement ${d.libelle}`);
    r.ligne(COMPTES.fournisseurs, aux, ttc, 0);
    r.ligne(COMPTES.banque, null, 0, ttc);
    r.finir();
  }
  r.vider();

  const siren =
    String(entreprise.siret ?? "")
      .replace(/\D/g, "")
      .slice(0, 9) || "000000000";
  return { nom: `${siren}FEC${jourFec(p.fin)}.txt`, lignes: r.rangs() };
}

/** The entries file of a calendar year or of a period {debut, fin}, whole. */
export function construireFec(
  entreprise: FirmeFec,
  documents: DocumentVente[],
  depenses: Depense[],
  ventes: Vente[],
  periode: number | PeriodeJours,
): { nom: string; texte: string; lignes: number } {
  const decodeur = new TextDecoder();
  const morceaux: string[] = [];
  const { nom, lignes } = ecrireFec(entreprise, documents, depenses, ventes, periode, (octets) =>
    morceaux.push(decodeur.decode(octets, { stream: true })),
  );
  morceaux.push(decodeur.decode());
  return { nom, texte: morceaux.join(""), lignes };
}

/** The period part of export file names: 2026, T2-2026, a month YYYY-MM, or "<debut> au <fin>". */
export function nomPeriodeFichier(periode: PeriodeJours): string {
  const libelle = libellePeriode(periode);
  if (/^\d{4}$/.test(libelle)) return libelle;
  if (libelle.includes("trimestre")) return `T${libelle.charAt(0)}-${periode.debut.slice(0, 4)}`;
  if (libelle.includes("–")) return `${periode.debut} au ${periode.fin}`;
  return periode.debut.slice(0, 7);
}

/** The rows of the CSV detail, header first, days as the program writes them (17/12/2026); numbers stay
 * numbers until the file is written. */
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
        datePdf(d.date_emission),
        d.client_nom,
        d.nature === "acompte" ? "Acompte" : "",
        STATUTS_DOC[statut as StatutDoc]?.label ?? statut,
        ...montants,
      ]);
    } else {
      lignes.push([type, d.numero, datePdf(d.date_emission), d.client_nom, d.statut, ...montants]);
    }
  }
  for (const v of ventes.filter((x) => dans(jourDe(x.date)))) {
    lignes.push([
      "Vente en ligne",
      v.libelle ?? "",
      datePdf(jourDe(v.date)),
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
      datePdf(d.date),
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

/** The same rows with every amount written to the cent with a decimal comma (31,50), as the file holds them. */
export function cellulesAvecVirgule(lignes: CelluleCsv[][]): CelluleCsv[][] {
  return lignes.map((l) => l.map((c) => (typeof c === "number" ? arrondiCents(c).toFixed(2).replace(".", ",") : c)));
}
