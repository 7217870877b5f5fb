// The team page's writes: invitations, access codes, a member's role and rights, a temporary password.
import { appelRpc, base, invalider, valeurDe } from "../../donnees";
import { appelConnexions } from "../connexions/donnees";
import { RIEN_MODIFIE } from "../../donnees/ecritures";

/** Stores an invitation that waits for the person: they join by making their account with that
 * address, or by accepting it from the firm choice when they already have one. */
export async function inviter(entrepriseId: string, adresse: string, role: "admin" | "membre"): Promise<void> {
  await appelRpc<string>("inviter", { e: entrepriseId, adresse: adresse.trim(), r: role });
}

export const creerCode = (entrepriseId: string, role: "admin" | "membre", jours: number, unique: boolean) =>
  appelRpc<string>("creer_code", { e: entrepriseId, r: role, jours, max_util: unique ? 1 : null });

export async function annulerInvitation(entrepriseId: string, email: string): Promise<void> {
  try {
    valeurDe(await base.from("invitations").delete().eq("entreprise_id", entrepriseId).eq("email", email));
  } finally {
    invalider("invitations");
  }
}

export async function desactiverCode(entrepriseId: string, id: string): Promise<void> {
  try {
    valeurDe(await base.from("codes_entreprise").update({ actif: false }).eq("entreprise_id", entrepriseId).eq("id", id));
  } finally {
    invalider("codes_entreprise");
  }
}

export async function enregistrerAcces(
  entrepriseId: string,
  userId: string,
  role: "admin" | "membre",
  droits: string[] | null,
): Promise<void> {
  const lignes = valeurDe(
    await base
      .from("membres")
      .update({ role, droits: role === "admin" ? null : droits })
      .eq("entreprise_id", entrepriseId)
      .eq("user_id", userId)
      .select("user_id"),
  );
  invalider("membres");
  if (!lignes || lignes.length === 0) throw new Error(RIEN_MODIFIE);
}

export const motDePasseProvisoire = (entrepriseId: string, userId: string, nom: string) =>
  appelConnexions<{ mdp: string }>({ action: "reinitialiser_mdp", entreprise: entrepriseId, user_id: userId, nom });
