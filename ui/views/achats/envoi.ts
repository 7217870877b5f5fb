// The mail that goes with an order: its subject and its text.
import { formaterEuros, lireDate, lireNombre, nombreFr } from "../../kit";
import type { BonCommande } from "../../donnees/lignes";

const JOUR_MOIS = new Intl.DateTimeFormat("fr-FR", { day: "numeric", month: "long" });

export interface FirmeEnvoi {
  nom: string;
  raison_sociale?: unknown;
  adresse?: unknown;
}

export const nomFirme = (f: FirmeEnvoi) => (typeof f.raison_sociale === "string" && f.raison_sociale) || f.nom;

export function objetBon(b: Pick<BonCommande, "numero">, f: FirmeEnvoi): string {
  return `Bon de commande ${b.numero} · ${nomFirme(f)}`;
}

export function messageBon(
  b: Pick<BonCommande, "numero" | "lignes" | "total_ht" | "attendu_le">,
  f: FirmeEnvoi,
  signataire: string,
): string {
  const q = b.lignes.reduce((t, l) => t + lireNombre(l.quantite), 0);
  const adresse = typeof f.adresse === "string" && f.adresse.trim() ? f.adresse.trim().split(/\r?\n/).join(", ") : "";
  let texte =
    `Bonjour,\n\nVeuillez trouver ci-joint notre bon de commande n° ` +
    `${b.numero} (${nombreFr(q)} ${q > 1 ? "articles" : "article"}, ${formaterEuros(b.total_ht)} HT).`;
  if (b.attendu_le) texte += `\nLivraison souhaitée le ${JOUR_MOIS.format(lireDate(b.attendu_le))}`;
  if (adresse) texte += `${b.attendu_le ? "" : "\nLivraison"} à l'adresse : ${adresse}.`;
  else if (b.attendu_le) texte += ".";
  return `${texte}\n\nMerci de nous confirmer la commande et le délai de livraison.\n\nBien à vous,\n${signataire}\n${nomFirme(f)}`;
}
