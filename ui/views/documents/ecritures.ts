// Writes of the documents page: adding files one after the other, saving, deleting and copying.
import {
  cheminStockage,
  commandesNatives,
  deposerFichier,
  inserer,
  modifier,
  retirerFichier,
  supprimer,
  telechargerFichier,
  texteErreur,
} from "../../donnees";
import { base64DOctets, extensionDe } from "../../donnees/fichiers";
import { typeDuFichier } from "./documents";
import type { DocumentFirme } from "../../donnees/lignes";

export interface FichierAjoute {
  nom: string;
  /** The file's own type; empty for a file read from a path, whose type comes with its contents. */
  type: string;
  lire: () => Promise<Blob>;
}

/** Files each stored then filed in `dossier`; a failure is reported and the next file goes on. */
export async function ajouterDocuments(
  entrepriseId: string,
  dossier: string,
  fichiers: FichierAjoute[],
  signaler: (texte: string) => void,
): Promise<number> {
  let n = 0;
  for (const f of fichiers) {
    try {
      const contenu = await f.lire();
      const type = typeDuFichier(f.nom, f.type || contenu.type);
      const chemin = await deposerFichier(
        cheminStockage(entrepriseId, "documents", extensionDe(f.nom, "bin")),
        new Blob([contenu], { type }),
      );
      try {
        await inserer("documents", { entreprise_id: entrepriseId, nom: f.nom, dossier, chemin, type, taille: contenu.size });
      } catch (e) {
        await retirerFichier(chemin).catch(() => undefined);
        throw e;
      }
      n++;
    } catch (e) {
      signaler(texteErreur(e));
    }
  }
  return n;
}

export interface EditionDocument {
  nom: string;
  dossier: string;
  nouveauDossier: string;
  expire_le: string;
  note: string;
  contact_id: string;
}

export async function enregistrerDocument(d: DocumentFirme, e: EditionDocument): Promise<void> {
  await modifier("documents", d.id, {
    nom: e.nom,
    dossier: e.nouveauDossier.trim() || e.dossier,
    expire_le: e.expire_le || null,
    note: e.note,
    contact_id: e.contact_id || null,
  });
}

export async function supprimerDocument(d: DocumentFirme): Promise<void> {
  await supprimer("documents", d.id);
  if (d.chemin) await retirerFichier(d.chemin);
}

/** Saves a copy where the user chooses, then opens it with its program; false when cancelled. */
export async function ouvrirCopie(d: DocumentFirme): Promise<boolean> {
  if (!d.chemin) throw new Error("Fichier introuvable.");
  const fichier = await telechargerFichier(d.chemin);
  const chemin = await commandesNatives.systeme.enregistrer({ defaultPath: d.nom });
  if (!chemin) return false;
  await commandesNatives.ecrireFichier(chemin, base64DOctets(new Uint8Array(await fichier.arrayBuffer())));
  await commandesNatives.systeme.ouvrirChemin(chemin).catch(() => null);
  return true;
}
