// Received invoices: their labels, the supplier key, what is to pay or late, the state badge
// and the drawer's alerts. Plain functions of rows and of today's date.
import { arrondiCents, avecPoint, dateCourte, formaterEuros, jourIso, lireNombre, pluriel, type Ton } from "../../kit";
import { ibanValide, sirenValide } from "../../ventes/lectureFactureRecue";
import type { FactureRecue, StatutRecue } from "../../donnees/lignes";
import { normaliserFournisseur } from "../partages/recues";

export interface ReglagesRecues {
  plateforme: string;
  identifiant: string;
  categorie_defaut: string;
  delai_defaut: number;
  note: string;
  statut: "pas_reliee" | "en_cours" | "reliee";
}

export const REGLAGES_DEFAUT: ReglagesRecues = {
  plateforme: "",
  identifiant: "",
  categorie_defaut: "Autre",
  delai_defaut: 30,
  note: "",
  statut: "pas_reliee",
};

export const STATUTS_RECUES: Record<StatutRecue, string> = {
  a_verifier: "À vérifier",
  validee: "Validée",
  payee: "Payée",
  refusee: "Refusée",
  litige: "En litige",
};

export const FORMATS_RECUES: Record<string, string> = {
  facturx: "Factur-X",
  ubl: "XML UBL",
  cii: "XML CII",
  pdf: "PDF",
  image: "Image",
  autre: "Fichier",
};

export const formatLibelle = (format: string) => FORMATS_RECUES[format] ?? format;

export function cleFournisseur(f: Pick<FactureRecue, "fournisseur_siren" | "fournisseur_nom">): string {
  return f.fournisseur_siren || normaliserFournisseur(f.fournisseur_nom);
}

export const aPayer = (f: FactureRecue) => f.statut === "a_verifier" || f.statut === "validee";
export const enRetard = (f: FactureRecue, aujourdhui = jourIso()) => aPayer(f) && !!f.echeance && f.echeance < aujourdhui;

export function montantSigne(f: Pick<FactureRecue, "type_document" | "montant_ttc">): number {
  const m = Math.abs(lireNombre(f.montant_ttc));
  return f.type_document === "avoir" ? -m : m;
}

export const somme = (factures: FactureRecue[]) => arrondiCents(factures.reduce((t, f) => t + montantSigne(f), 0));

const JOUR = 86_400_000;

/** Whole days since the due date's end (23:59:59 local), counted from 1; 0 without a due date. */
export function joursRetard(f: Pick<FactureRecue, "echeance">, maintenant = Date.now()): number {
  if (!f.echeance) return 0;
  const [a, m, j] = f.echeance.split("-").map(Number);
  const fin = new Date(a, m - 1, j, 23, 59, 59).getTime();
  return Math.floor((maintenant - fin) / JOUR) + 1;
}

export function etatRecue(f: FactureRecue, aujourdhui = jourIso()): { texte: string; ton?: Ton } {
  if (f.statut === "payee") return { texte: "Payée", ton: "vert" };
  if (enRetard(f, aujourdhui)) return { texte: f.statut === "a_verifier" ? "À vérifier · en retard" : "En retard", ton: "rouge" };
  if (f.statut === "a_verifier") return { texte: "À vérifier", ton: "accent" };
  if (f.statut === "litige") return { texte: "En litige", ton: "orange" };
  return { texte: STATUTS_RECUES[f.statut] ?? f.statut };
}

export const estEditable = (f: Pick<FactureRecue, "statut">) => f.statut === "a_verifier" || f.statut === "litige";
/** The note stays editable once the invoice is validated or paid. */
export const noteModifiable = (f: Pick<FactureRecue, "statut">) => estEditable(f) || f.statut === "validee" || f.statut === "payee";

/** The fields the drawer edits, as texts. */
export interface Edition {
  fournisseur_nom: string;
  fournisseur_siren: string;
  fournisseur_tva: string;
  numero: string;
  type_document: FactureRecue["type_document"];
  date_facture: string;
  echeance: string;
  montant_ht: string;
  tva: string;
  montant_ttc: string;
  iban: string;
  categorie: string;
  libelle: string;
  note: string;
}

export interface Alerte {
  ton?: "rouge" | "orange";
  texte: string;
}

const ibanNet = (iban: string) => iban.replace(/\s+/g, "").toUpperCase();

/** The warnings of one invoice being edited, against the supplier's other invoices. */
export function alertesRecue(
  facture: FactureRecue,
  e: Edition,
  toutes: FactureRecue[],
  tvaRecuperee: boolean,
  maintenant = Date.now(),
): Alerte[] {
  const cle = cleFournisseur({ fournisseur_siren: e.fournisseur_siren.replace(/\s+/g, ""), fournisseur_nom: e.fournisseur_nom });
  const autres = toutes.filter((f) => f.id !== facture.id && f.statut !== "refusee" && cle !== "" && cleFournisseur(f) === cle);
  const alertes: Alerte[] = [];
  const iban = ibanNet(e.iban);
  if (iban) {
    const differente = autres.find((f) => f.iban && ibanNet(f.iban) !== iban);
    if (differente) {
      const quand = dateCourte(differente.date_facture || differente.created_at);
      alertes.push({
        ton: "rouge",
        texte:
          `${avecPoint(`L'IBAN n'est pas celui de la facture ${differente.numero || "précédente"} du ${quand}`)} Appelle ` +
          `le fournisseur à un numéro que tu connais avant de payer : c'est une arnaque fréquente.`,
      });
    }
    if (!ibanValide(iban)) alertes.push({ ton: "rouge", texte: "Cet IBAN n'est pas valide (erreur de frappe ?)." });
  }
  if (e.fournisseur_siren.trim() && !sirenValide(e.fournisseur_siren)) {
    alertes.push({ ton: "orange", texte: "Le SIREN ne semble pas valide (9 chiffres attendus)." });
  }
  const numero = e.numero.trim().toLowerCase();
  const meme = numero ? autres.find((f) => f.numero.trim().toLowerCase() === numero) : undefined;
  if (meme)
    alertes.push({
      ton: "orange",
      texte: `Même numéro qu'une facture déjà reçue le ${dateCourte(meme.created_at)} : elle a peut-être été envoyée deux fois.`,
    });
  const [ht, tva, ttc] = [lireNombre(e.montant_ht), lireNombre(e.tva), lireNombre(e.montant_ttc)];
  const ecart = arrondiCents(Math.abs(ht + tva - ttc));
  if (ht !== 0 && ttc !== 0 && ecart > 0.02)
    alertes.push({ ton: "orange", texte: `HT + TVA ne fait pas le TTC (écart de ${formaterEuros(ecart)}).` });
  const enCours = { ...facture, echeance: e.echeance || null };
  if (enRetard(enCours, jourIso(new Date(maintenant)))) {
    const jours = joursRetard(enCours, maintenant);
    alertes.push({ ton: "rouge", texte: `Échéance passée depuis ${jours} jour${pluriel(jours)}.` });
  }
  if (!facture.lu_auto && facture.format === "pdf" && facture.statut === "a_verifier") {
    alertes.push({ texte: "PDF sans données lisibles : vérifie et complète les champs à partir de l'aperçu." });
  }
  if (!tvaRecuperee && tva > 0 && estEditable(facture)) {
    alertes.push({ texte: "Ton entreprise ne récupère pas la TVA : la dépense comptera le montant TTC." });
  }
  return alertes;
}
