// The payroll elements' file name, the accountant's mail and what the tab writes.
import { inserer, invalider, modifier, noterJournal, supprimer } from "../../../donnees";
import { commandesNatives } from "../../../donnees/commandesNatives";
import { base64DeTexte } from "../../../donnees/fichiers";
import { csvPaie, tableauPaie, type LignePaie, type PeriodeHeures } from "../regles/paie";
import { pdfPaie } from "../regles/pdfPaie";
import { libelleMoisPaie } from "../../partages/temps/textes";

export const moisEnMinuscules = (mois: string): string => libelleMoisPaie(mois).toLowerCase();

/** "Éléments de paie mars 2026 - A-B": the characters file systems refuse become "-". */
export function nomFichierPaie(mois: string, entreprise: string): string {
  return `Éléments de paie ${moisEnMinuscules(mois)} - ${entreprise}`.replace(/[\\/:*?"<>|]/g, "-");
}

export const adresseValide = (adresse: string): boolean => /\S+@\S+\.\S+/.test(adresse);

export function messagePaie(mois: string, firme: string, salaries: number, signataire: string): { objet: string; texte: string } {
  const m = moisEnMinuscules(mois);
  return {
    objet: `Éléments de paie ${m} · ${firme}`,
    texte: [
      "Bonjour,",
      "",
      `Vous trouverez ci-joint les éléments de paie de ${m} pour ` +
        `${firme} (${salaries} salarié${salaries > 1 ? "s" : ""}) : heures travaillées, heures supplémentaires et ` +
        `complémentaires, absences, congés pris et primes.`,
      "",
      "Le détail est dans le PDF et dans le fichier CSV pour Excel.",
      "",
      "Bien à vous,",
      signataire,
      firme,
    ].join("\n"),
  };
}

/** A bonus amount as typed: blanks removed, comma read as a point; null when unreadable or zero. */
export function montantPrime(texte: string): number | null {
  const n = Number(texte.replace(/\s/g, "").replace(",", "."));
  return Number.isFinite(n) && n !== 0 && texte.trim() !== "" ? n : null;
}

export const ajouterPrime = (entrepriseId: string, user: string, mois: string, libelle: string, montant: number) =>
  inserer("temps_primes", { entreprise_id: entrepriseId, user_id: user, mois, libelle: libelle.trim(), montant });
export const retirerPrime = (id: string) => supprimer("temps_primes", id);

export async function retenirComptable(entrepriseId: string, existe: boolean, adresse: string): Promise<void> {
  if (existe) await modifier("temps_reglages", entrepriseId, { comptable_email: adresse }, "entreprise_id");
  else await inserer("temps_reglages", { entreprise_id: entrepriseId, comptable_email: adresse });
  invalider("temps_reglages");
}

export interface EnvoiPaie {
  cle: string;
  entrepriseId: string;
  firme: string;
  /** The files' name, the same as when they are saved: after the firm's name. */
  nomFichier: string;
  mois: string;
  lignes: LignePaie[];
  periode: PeriodeHeures | null;
  adresse: string;
  signataire: string;
}

export async function envoyerPaie(e: EnvoiPaie): Promise<void> {
  const doc = await pdfPaie(e.firme, e.mois, e.lignes, e.periode);
  const pdf = doc.output("datauristring").split(",")[1];
  const dossiers = await commandesNatives.mail.dossiers(e.cle).catch(() => []);
  const nom = e.nomFichier;
  const { objet, texte } = messagePaie(e.mois, e.firme, e.lignes.length, e.signataire);
  await commandesNatives.mail.envoyer(e.cle, {
    a: [e.adresse],
    cc: [],
    objet,
    texte,
    pieces: [
      { nom: `${nom}.pdf`, type_mime: "application/pdf", base64: pdf },
      { nom: `${nom}.csv`, type_mime: "text/csv", base64: base64DeTexte(csvPaie(tableauPaie(e.lignes))) },
    ],
    dossier_envoyes: dossiers.find((x) => x.role === "sent")?.nom ?? null,
  });
  noterJournal(e.entrepriseId, "a envoyé les éléments de paie au comptable", moisEnMinuscules(e.mois));
}
