// The record made of one received file: the invoice data that the received-invoice table stores.
import type { LigneLue } from "../../donnees/lignes";

export type FormatFacture = "facturx" | "cii" | "ubl" | "pdf" | "image" | "autre";
export type TypeDocumentRecu = "facture" | "avoir" | "acompte";

export interface DonneesFacture {
  format: FormatFacture;
  profil: string;
  lu_auto: boolean;
  type_document: TypeDocumentRecu;
  fournisseur_nom: string;
  fournisseur_siren: string;
  fournisseur_siret: string;
  fournisseur_tva: string;
  numero: string;
  date_facture: string | null;
  echeance: string | null;
  devise: string;
  montant_ht: number;
  tva: number;
  montant_ttc: number;
  iban: string;
  bic: string;
  lignes: LigneLue[];
  /** For a PDF carrying an e-invoice: the embedded XML file's name. */
  xml_nom?: string;
}

export function donneesVides(format: FormatFacture): DonneesFacture {
  return {
    format,
    profil: "",
    lu_auto: false,
    type_document: "facture",
    fournisseur_nom: "",
    fournisseur_siren: "",
    fournisseur_siret: "",
    fournisseur_tva: "",
    numero: "",
    date_facture: null,
    echeance: null,
    devise: "EUR",
    montant_ht: 0,
    tva: 0,
    montant_ttc: 0,
    iban: "",
    bic: "",
    lignes: [],
  };
}
