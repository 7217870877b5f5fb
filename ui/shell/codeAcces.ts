// Access codes typed to join a firm, and the wording of join errors.

export function codeSaisi(texte: string): string {
  return texte.toUpperCase();
}

/** A code is worth sending once it holds at least 8 ASCII letters or digits. */
export function codeValide(code: string): boolean {
  return code.replace(/[^A-Za-z0-9]/g, "").length >= 8;
}

export const DEMANDES_FERMEES = "Les demandes ne sont pas encore ouvertes. Réessaie un peu plus tard.";

export function messageErreurAdhesion(erreur: { message?: string | null; code?: string | null } | null | undefined): string {
  const message = erreur?.message ?? "";
  if (/could not find|does not exist|PGRST202/i.test(`${message}${erreur?.code ?? ""}`)) return DEMANDES_FERMEES;
  return message || "Ce code ne marche pas.";
}
