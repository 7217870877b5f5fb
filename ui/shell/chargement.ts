// The root's reads of the hosted service: the user's profile, firms and the open firm's members.
import { base, valeurOu } from "../donnees";
import type { Entreprise, Membre, Profil } from "../kit";

export async function chargerProfil(userId: string): Promise<Profil | null> {
  return valeurOu(await base.from("profils").select("*").eq("id", userId).single(), null) as Profil | null;
}

export async function lireEntreprises(): Promise<Entreprise[]> {
  return (valeurOu(await base.from("entreprises").select("*").order("nom", { ascending: true }), null) ?? []) as Entreprise[];
}

/** The firm's members, each with its profile in `profils` (left unset when the profiles cannot be read). */
export async function chargerMembres(entrepriseId: string): Promise<Membre[]> {
  const membres = (valeurOu(await base.from("membres").select("*").eq("entreprise_id", entrepriseId), null) ?? []) as Membre[];
  if (membres.length === 0) return [];
  const profils = valeurOu(
    await base
      .from("profils")
      .select("id, nom, email, couleur")
      .in(
        "id",
        membres.map((m) => m.user_id),
      ),
    null,
  );
  if (!profils) return membres;
  return membres.map((m) => ({ ...m, profils: (profils as Profil[]).find((p) => p.id === m.user_id) ?? null }));
}
