// The settings page's writes: the firm's copy, its modules and logos, the user's profile and password,
// the account's deletion, and the memberships that the deletion concerns.
import { appelFonction, base, commandesNatives, deposerFichier, modifier, valeurDe } from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";
import type { Entreprise, Profil } from "../../kit";
import { champsAEnregistrer, cheminLogo, estImage, EXTENSIONS_LOGO, PAS_UNE_IMAGE, MOT_CONFIRMATION } from "./regles";
import type { Adhesion } from "../../donnees/lignes";

export const IMAGE_ILLISIBLE = "Image illisible.";

export async function enregistrerEntreprise(copie: Entreprise): Promise<void> {
  await modifier("entreprises", copie.id, champsAEnregistrer(copie));
}

export async function enregistrerModules(entreprise: string, modules: string[]): Promise<void> {
  await modifier("entreprises", entreprise, { modules });
}

export async function enregistrerProfil(id: string, profil: Pick<Profil, "nom" | "couleur">): Promise<void> {
  await modifier("profils", id, { nom: profil.nom, couleur: profil.couleur });
}

export async function changerMotDePasse(motDePasse: string): Promise<void> {
  valeurDe<unknown>(await base.auth.updateUser({ password: motDePasse }));
}

/**
 * Asks for a picture through the open dialog, checks that it is one and stores it as the firm's
 * logo; gives its path, or null when the dialog was cancelled. Throws a French text otherwise.
 */
export async function envoyerLogo(entreprise: string, sombre: boolean): Promise<string | null> {
  const choix = await commandesNatives.systeme.choisir({ multiple: false, filters: [{ name: "Image", extensions: EXTENSIONS_LOGO }] });
  const chemin = Array.isArray(choix) ? choix[0] : choix;
  if (typeof chemin !== "string" || chemin === "") return null;
  const extension = extensionDe(chemin);
  let fichier: Blob;
  try {
    fichier = await commandesNatives.lireFichier(chemin);
  } catch {
    throw new Error(IMAGE_ILLISIBLE);
  }
  if (!EXTENSIONS_LOGO.includes(extension) || !estImage(new Uint8Array(await fichier.arrayBuffer()), extension))
    throw new Error(PAS_UNE_IMAGE);
  return deposerFichier(cheminLogo(entreprise, Date.now(), extension, sombre), fichier);
}

/** The memberships of every firm the user belongs to (his own and the other members'). */
export async function adhesionsDuCompte(moi: string): Promise<Adhesion[]> {
  const miennes = valeurDe(await base.from("membres").select("entreprise_id").eq("user_id", moi)) as { entreprise_id: string }[];
  const firmes = miennes.map((m) => m.entreprise_id);
  if (firmes.length === 0) return [];
  return valeurDe(await base.from("membres").select("entreprise_id, user_id, role").in("entreprise_id", firmes)) as Adhesion[];
}

/** Deletes the signed-in user's own account on the server; the word typed goes with the request. */
export async function supprimerCompte(confirmation: string): Promise<void> {
  if (confirmation !== MOT_CONFIRMATION) throw new Error("Pour confirmer, tape SUPPRIMER.");
  await appelFonction("compte", { action: "supprimer_compte", confirmation });
}
