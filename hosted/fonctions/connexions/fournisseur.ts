// What every outside service may answer besides its data: one of its error codes, shown to the user
// as a French text naming the service.

export type CodeFournisseur = "cle_invalide" | "acces_manquant" | "boutique_inconnue" | "limite" | "indisponible";

export type Refus = { code: CodeFournisseur };
export type ReponseFournisseur<T> = T | Refus;

export const estRefus = (r: unknown): r is Refus =>
  typeof r === "object" && r !== null && !Array.isArray(r) && typeof (r as Refus).code === "string";

const TEXTES: Record<CodeFournisseur, (nom: string) => string> = {
  cle_invalide: (nom) => `${nom} refuse cette clé : vérifie-la et colle-la à nouveau.`,
  acces_manquant: (nom) => `La clé ${nom} n'a pas les accès demandés : refais-la en suivant les étapes.`,
  boutique_inconnue: () => "Aucune boutique Shopify à cette adresse : vérifie le lien de ta boutique.",
  limite: (nom) => `${nom} reçoit trop de demandes en ce moment : réessaie dans une minute.`,
  indisponible: (nom) => `${nom} ne répond pas : réessaie dans un moment.`,
};

/** The French text of a service's error code; an unknown code reads as the service not answering. */
export const texteRefus = (nom: string, code: string) => (TEXTES[code as CodeFournisseur] ?? TEXTES.indisponible)(nom);

/** A call to the service, its failure to answer at all counted as the `indisponible` code. */
export async function appeler<T>(appel: () => Promise<ReponseFournisseur<T>>): Promise<ReponseFournisseur<T>> {
  try {
    return await appel();
  } catch {
    return { code: "indisponible" };
  }
}

/** Whether a simulated key has the service's prefix followed by at least 12 key characters. */
export const cleBienFormee = (cle: string, prefixes: readonly string[]) =>
  prefixes.some((p) => cle.startsWith(p) && /^[A-Za-z0-9_]{12,}$/.test(cle.slice(p.length)));
