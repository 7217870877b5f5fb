// The root's reads of the hosted service: the user's profile, firms and the open firm's members.
import { base } from "../donnees";
import type { Entreprise, Membre, Profil } from "../kit";

export async function chargerProfil(userId: string): Promise<Profil | null> {
  const { data, error } = await base.from("profils").select("*").eq("id", userId).single();
  return error ? null : (data as Profil);
}

export async function lireEntreprises(): Promise<Entreprise[]> {
  const { data, error } = await base.from("entreprises").select("*").order("nom", { ascending: true });
  return error || !data ? [] : (data as Entreprise[]);
}

/** The firm's members, each with its profile in `profils` (left unset when the profiles cannot be read). */
export async function chargerMembres(entrepriseId: string): Promise<Membre[]> {
  const { data, error } = await base.from("membres").select("*").eq("entreprise_id", entrepriseId);
  if (error || !data || data.length === 0) return [];
  const membres = data as Membre[];
  const { data: profils, error: erreurProfils } = await base
    .from("profils")
    .select("id, nom, email, couleur")
    .in(
      "id",
      membres.map((m) => m.user_id),
    );
  if (erreurProfils || !profils) return membres;
  return membres.map((m) => ({ ...m, profils: (profils as Profil[]).find((p) => p.id === m.user_id) ?? null }));
}
