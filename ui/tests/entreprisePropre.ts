// A firm of its own for a service test file whose reads cover whole tables of the firm (backups,
// exports): made through the stand-in's service key with the cast's admin and member, removed with
// everything in it at the end, so that no other test file's rows mix with it.
import { createClient } from "@supabase/supabase-js";
import { inject } from "vitest";

export async function creerEntreprisePropre(nom: string): Promise<{ id: string; nom: string; slug: string; retirer: () => Promise<void> }> {
  const { url, cleService, admin, membre } = inject("service");
  const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
  const id = crypto.randomUUID();
  const slug = `essai-${id.slice(0, 8)}`;
  const { error } = await serveur.from("entreprises").insert({ id, nom, slug });
  if (error) throw new Error(error.message);
  const membres = await serveur.from("membres").insert([
    { entreprise_id: id, user_id: admin.id, role: "admin", droits: null },
    { entreprise_id: id, user_id: membre.id, role: "membre", droits: ["planning", "taches", "chat"] },
  ]);
  if (membres.error) throw new Error(membres.error.message);
  return {
    id,
    nom,
    slug,
    retirer: async () => {
      await serveur.from("entreprises").delete().eq("id", id);
    },
  };
}
