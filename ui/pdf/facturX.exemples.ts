// Test fixture: a firm and its invoices of any length, stored totals computed as the sales core does.
import { totauxDoc } from "../ventes/documents";
import type { DocumentFacturX } from "../ventes/factureElectronique";
import type { DocumentPdf, EntreprisePdf } from "./facture";

export const FIRME: EntreprisePdf = {
  nom: "Pelvarin",
  raison_sociale: "Pelvarin & Fils",
  siret: "12345678200010",
  adresse: "12 rue des Lilas\n69001 Lyon",
  email: "contact@pelvarin.test",
  tva_numero: "FR12123456789",
  tva_applicable: true,
  iban: "FR7630006000011234567890189",
};

export function facture(nombreLignes: number, champs: Partial<DocumentFacturX & DocumentPdf> = {}): DocumentFacturX & DocumentPdf {
  const lignes = Array.from({ length: nombreLignes }, (_, i) => ({
    designation: `Coffret n° ${i + 1} — Łódź « spécial »`,
    quantite: (i % 3) + 1,
    prix_ht: 12.5 + i,
    tva: i % 2 ? 5.5 : 20,
  }));
  const d = {
    type: "facture",
    nature: "",
    statut: "envoyee",
    numero: "F2026-014",
    date_emission: "2026-03-14",
    echeance: "2026-04-13",
    client_nom: "Atelier <Lune>",
    client_adresse: "3 place Bellecour, 69002 Lyon",
    client_email: "",
    client_siren: "987654324",
    categorie_operation: "biens",
    objet: "",
    note: "",
    lignes,
    remise: 5,
    ...champs,
  };
  const t = totauxDoc({ type: d.type, lignes: d.lignes as never, remise: d.remise as number }, true);
  return { total_ht: t.ht, total_tva: t.tva, total_ttc: t.ttc, ...d };
}
