// The firm's documents: the folders, sizes, expiry and what the page shows of them.
import { extensionDe } from "../../donnees/fichiers";
import { dateCourte, dateLongue, sansAccents, type Ton } from "../../kit";
import type { DocumentFirme } from "../../donnees/lignes";
import { expireBientot, instantExpiration } from "../partages/documents";

export const DOSSIERS_DOCUMENTS = [
  "Administratif",
  "Contrats",
  "Assurances",
  "Factures fournisseurs",
  "Banque",
  "Photos & médias",
  "Divers",
];
export const TOUS = "tous";
export const A_RENOUVELER = "expire";
const JOUR = 86_400_000;

export function tailleTexte(octets: number): string {
  if (octets > 1_000_000) return `${(octets / 1_000_000).toFixed(1).replace(".", ",")} Mo`;
  return `${Math.max(1, Math.round(octets / 1024))} Ko`;
}

export const joursRestants = (d: Pick<DocumentFirme, "expire_le">, maintenant = Date.now()) =>
  d.expire_le ? Math.ceil((instantExpiration(d.expire_le) - maintenant) / JOUR) : 0;

/** The type stored for a file: a PDF read without a type of its own is one. */
export function typeDuFichier(nom: string, type: string): string {
  const pdf = extensionDe(nom) === "pdf";
  if (pdf && (type === "" || type === "application/octet-stream")) return "application/pdf";
  return type;
}

export const estImage = (d: Pick<DocumentFirme, "type">) => d.type.startsWith("image/");
export const estPdf = (d: Pick<DocumentFirme, "type" | "nom">) => d.type === "application/pdf" || d.nom.toLowerCase().endsWith(".pdf");

export function dossiersDe(documents: DocumentFirme[]): string[] {
  return [...new Set([...DOSSIERS_DOCUMENTS, ...documents.map((d) => d.dossier).filter((x): x is string => !!x)])];
}

/** The folder new files go to: the one viewed, or "Divers" for all documents and those to renew. */
export const dossierCible = (choix: string) => (choix === TOUS || choix === A_RENOUVELER ? "Divers" : choix);

const normal = (t: string) => sansAccents(t).toLowerCase();

export function visible(d: DocumentFirme, choix: string, recherche: string, maintenant = Date.now()): boolean {
  const dansLeChoix = choix === TOUS || (choix === A_RENOUVELER ? expireBientot(d, maintenant) : d.dossier === choix);
  return dansLeChoix && normal([d.nom, d.note, d.dossier ?? ""].join(" ")).includes(normal(recherche.trim()));
}

export interface Puce {
  id: string;
  nom: string;
  n: number;
}

export function puces(documents: DocumentFirme[], choix: string, maintenant = Date.now()): Puce[] {
  const aRenouveler = documents.filter((d) => expireBientot(d, maintenant)).length;
  const liste: Puce[] = [{ id: TOUS, nom: "Tout", n: documents.length }];
  if (aRenouveler > 0 || choix === A_RENOUVELER) liste.push({ id: A_RENOUVELER, nom: "À renouveler", n: aRenouveler });
  for (const dossier of dossiersDe(documents)) {
    const n = documents.filter((d) => d.dossier === dossier).length;
    if (n > 0 || choix === dossier) liste.push({ id: dossier, nom: dossier, n });
  }
  return liste;
}

export function badgeExpiration(
  d: Pick<DocumentFirme, "expire_le">,
  long: boolean,
  maintenant = Date.now(),
): { texte: string; ton?: Ton; doux?: boolean } {
  if (!d.expire_le) return { texte: "—" };
  if (instantExpiration(d.expire_le) + JOUR <= maintenant) return { texte: `Expiré le ${dateCourte(d.expire_le)}`, ton: "rouge" };
  if (expireBientot(d, maintenant))
    return { texte: long ? `Expire le ${dateLongue(d.expire_le)}` : dateCourte(d.expire_le), ton: "orange" };
  return long ? { texte: `Valable jusqu'au ${dateLongue(d.expire_le)}` } : { texte: dateCourte(d.expire_le), doux: true };
}

export function echeanceTexte(d: Pick<DocumentFirme, "expire_le">, maintenant = Date.now()): string {
  const jours = joursRestants(d, maintenant);
  if (jours < 0) return `depuis ${-jours} j`;
  return jours === 0 ? "aujourd'hui" : `dans ${jours} j`;
}
