// Saving the entries file and the CSV detail of a period, and mailing both to the accountant.
import { commandesNatives, noterJournal } from "../../../donnees";
import { base64DeTexte } from "../../../donnees/fichiers";
import { dateLongue } from "../../../kit/format";
import type { Vente } from "../../../donnees/lignes";
import { texteCsv } from "../../../pdf/csv";
import { enregistrerFichier } from "../../../pdf/enregistrer";
import type { Depense } from "../../../ventes/depenses";
import type { DocumentVente } from "../../../ventes/documents";
import { dansPeriode } from "../../../ventes/finances";
import { lireToutes, requetePage } from "../../../ventes/lignesEntieres";
import { libellePeriode, plageDates, type Periode } from "../../graphique/periodes";
import { cellulesAvecVirgule, lignesExportCompta, nomPeriodeFichier, type FirmeFec } from "./fec";
import { fecAParte } from "./fecAParte";
import type { FichierFec, LivresFec } from "./fecBase64";

export type DonneesCompta = LivresFec;

export interface FirmeCompta extends FirmeFec {
  id: string;
  nom: string;
  raison_sociale?: unknown;
}

export const nomCompta = (f: FirmeCompta) => (typeof f.raison_sociale === "string" && f.raison_sociale) || f.nom;

/** The period's entries file, made away from the window's main thread. */
export function fecDe(entreprise: FirmeCompta, d: DonneesCompta, periode: Periode): Promise<FichierFec> {
  return fecAParte(entreprise, d, periode);
}

/** Saves the entries file; resolves with its number of lines, or null when cancelled. */
export async function enregistrerFec(fichier: FichierFec): Promise<number | null> {
  const chemin = await enregistrerFichier({ nom: fichier.nom, base64: fichier.base64, filtre: { name: "FEC", extensions: ["txt"] } });
  return chemin ? fichier.lignes : null;
}

export const nomCsvCompta = (entreprise: FirmeCompta, periode: Periode) => `Compta ${entreprise.nom} ${nomPeriodeFichier(periode)}.csv`;

export function csvCompta(d: DonneesCompta, periode: Periode, detaille: boolean): string {
  return texteCsv(cellulesAvecVirgule(lignesExportCompta(d.documents, d.ventes, d.depenses, dansPeriode(periode), detaille)));
}

/** Saves the detailed CSV; resolves true when saved. */
export async function exporterCompta(entreprise: FirmeCompta, d: DonneesCompta, periode: Periode): Promise<boolean> {
  const chemin = await enregistrerFichier({
    nom: nomCsvCompta(entreprise, periode),
    base64: base64DeTexte(csvCompta(d, periode, true)),
    filtre: { name: "CSV", extensions: ["csv"] },
  });
  return chemin !== null;
}

export function adresseValide(adresse: string): boolean {
  return /^\S+@\S+\.\S+$/.test(adresse.trim());
}

export function messageComptable(
  entreprise: FirmeCompta,
  periode: Periode,
  lignes: number,
  signataire: string,
): { objet: string; texte: string } {
  const libelle = libellePeriode(periode);
  const nom = nomCompta(entreprise);
  const quand = /^\d{4}$/.test(libelle) ? `année ${libelle}` : libelle;
  return {
    objet: `Compta ${libelle} · ${nom}`,
    texte: [
      "Bonjour,",
      "",
      `Vous trouverez ci-joint la comptabilité de ${nom} (${quand}, du ${dateLongue(periode.debut)} au ${dateLongue(periode.fin)}) :`,
      `- le fichier des écritures comptables (FEC, ${lignes} lignes) ;`,
      "- le détail des factures, ventes et dépenses (CSV pour Excel).",
      "",
      "Bien à vous,",
      signataire,
      nom,
    ].join("\n"),
  };
}

export async function envoyerAuComptable(
  cle: string,
  entreprise: FirmeCompta,
  d: DonneesCompta,
  periode: Periode,
  fichier: FichierFec,
  adresse: string,
  signataire: string,
): Promise<void> {
  const { objet, texte } = messageComptable(entreprise, periode, fichier.lignes, signataire);
  const dossiers = await commandesNatives.mail.dossiers(cle).catch(() => []);
  await commandesNatives.mail.envoyer(cle, {
    a: [adresse.trim()],
    cc: [],
    objet,
    texte,
    pieces: [
      { nom: fichier.nom, type_mime: "text/plain", base64: fichier.base64 },
      { nom: nomCsvCompta(entreprise, periode), type_mime: "text/csv", base64: base64DeTexte(csvCompta(d, periode, false)) },
    ],
    dossier_envoyes: dossiers.find((x) => x.role === "sent")?.nom ?? null,
  });
  noterJournal(entreprise.id, "a envoyé la compta au comptable", libellePeriode(periode));
}

export const libelleAvecPlage = (p: Periode) =>
  libellePeriode(p) === plageDates(p) ? libellePeriode(p) : `${libellePeriode(p)} · ${plageDates(p)}`;

/** Every document, expense and sale of the firm, read whole. */
export async function lireDonneesCompta(entrepriseId: string): Promise<DonneesCompta> {
  const [documents, depenses, ventes] = await Promise.all([
    lireToutes<DocumentVente>(requetePage("factures", entrepriseId, { ordre: "date_emission" })),
    lireToutes<Depense>(requetePage("depenses", entrepriseId, { ordre: "date" })),
    lireToutes<Vente>(requetePage("ventes", entrepriseId, { ordre: "date" })),
  ]);
  return { documents, depenses, ventes };
}
