// Members and join requests, through the hosted service's database functions.
import { invalider } from "./ecritures";
import { appelRpc } from "./rpc";
import { useLignes } from "./useLignes";
import type { DemandeAdhesion } from "./lignes";

export function useDemandesAdhesion(entrepriseId: string | null | undefined) {
  const { lignes, charge, recharger } = useLignes<DemandeAdhesion>("demandes_adhesion", entrepriseId, {
    colonnes: "*, profils(nom, email, couleur)",
    filtre: (q) => q.eq("statut", "en_attente"),
    ordre: "created_at",
    desc: true,
  });
  return { nombre: lignes.length, demandes: lignes, recharger, charge };
}

/** What the service answers to an access code: the request made, or that the user is already a member. */
export interface ReponseAdhesion {
  id: string | null;
  entreprise_nom: string | null;
  statut: string;
}

/** Sends an access code; throws the service's message, its error as the cause. */
export async function demanderAdhesion(code: string): Promise<ReponseAdhesion | null> {
  return appelRpc<ReponseAdhesion | null>("demander_adhesion", { code_saisi: code });
}

export async function annulerDemande(demande: { id: string }): Promise<void> {
  await appelRpc("annuler_demande", { d: demande.id });
}

export async function accepterDemande(demande: { id: string }, role: "admin" | "membre", droits: string[] | null): Promise<void> {
  await appelRpc("accepter_demande", { d: demande.id, r: role, droits: role === "admin" ? null : droits });
  invalider("demandes_adhesion");
  invalider("membres");
}

export async function refuserDemande(demande: { id: string }): Promise<void> {
  await appelRpc("refuser_demande", { d: demande.id });
  invalider("demandes_adhesion");
}

/** An invitation of the user's confirmed address, waiting for their answer. */
export interface InvitationRecue {
  id: string;
  entreprise_id: string;
  entreprise_nom: string;
  role: "admin" | "membre";
  created_at: string;
}

export async function mesInvitations(): Promise<InvitationRecue[]> {
  return (await appelRpc<InvitationRecue[] | null>("mes_invitations")) ?? [];
}

/** Joins the invitation's firm with its role; throws the service's message. */
export async function accepterInvitation(invitation: { id: string }): Promise<void> {
  await appelRpc("accepter_invitation", { i: invitation.id });
  invalider("membres");
}

export async function refuserInvitation(invitation: { id: string }): Promise<void> {
  await appelRpc("refuser_invitation", { i: invitation.id });
}

export async function retirerMembre(entrepriseId: string, userId: string): Promise<void> {
  await appelRpc("retirer_membre", { e: entrepriseId, u: userId });
  invalider("membres");
}

export async function quitterEntreprise(entrepriseId: string): Promise<void> {
  await appelRpc("quitter_entreprise", { e: entrepriseId });
}
