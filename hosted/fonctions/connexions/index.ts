// Edge function `connexions`: POST {action, entreprise, …} with the caller's session; the answer
// (or the error body) carries `erreur` on refusal. Reads and writes go through the service client.
import { traiter, type Donnees, type Facture, type Utilisateur } from "./actions.ts";

interface Resultat<T> {
  data: T | null;
  error: { message: string } | null;
  count?: number | null;
}

/** The part of the service-role client this function uses. */
interface ClientService {
  from(table: string): any;
  auth: { admin: { updateUserById(id: string, attributs: { password: string }): Promise<Resultat<unknown>> } };
}

const ENTETES = { "content-type": "application/json; charset=utf-8" };

function verifier<T>(r: Resultat<T>): T | null {
  if (r.error) throw new Error(r.error.message);
  return r.data;
}

export function donneesDuService(service: ClientService): Donnees {
  return {
    async membre(entreprise, utilisateur) {
      return verifier<{ role: string; droits: string[] | null }>(
        await service.from("membres").select("role, droits").eq("entreprise_id", entreprise).eq("user_id", utilisateur).maybeSingle(),
      );
    },
    async slug(entreprise) {
      return verifier<{ slug: string }>(await service.from("entreprises").select("slug").eq("id", entreprise).maybeSingle())?.slug ?? null;
    },
    async facture(entreprise, id) {
      const r: Resultat<Facture> = await service.from("factures")
        .select("id, numero, total_ttc, lien_paiement, lien_paiement_id").eq("entreprise_id", entreprise).eq("id", id).maybeSingle();
      // Without an invoices table there is no invoice to link.
      if (r.error && /factures|PGRST205|42P01/.test(r.error.message)) return null;
      return verifier(r);
    },
    async enregistrerLien(entreprise, facture, url, lienId) {
      verifier(await service.from("factures").update({ lien_paiement: url, lien_paiement_id: lienId })
        .eq("entreprise_id", entreprise).eq("id", facture));
    },
    async connexions(entreprise) {
      return verifier<{ type: string; etat: string }[]>(
        await service.from("connexions").select("type, etat").eq("entreprise_id", entreprise),
      ) ?? [];
    },
    async noterSynchro(entreprise, type) {
      verifier(await service.from("connexions").update({ derniere_synchro: new Date().toISOString(), erreur: null })
        .eq("entreprise_id", entreprise).eq("type", type));
    },
    async compterInscrits(depuis) {
      let requete = service.from("profils").select("id", { count: "exact", head: true });
      if (depuis) requete = requete.gte("created_at", depuis.toISOString());
      const r: Resultat<null> = await requete;
      if (r.error) throw new Error(r.error.message);
      return r.count ?? 0;
    },
    async changerMotDePasse(utilisateur, motDePasse) {
      const r = await service.auth.admin.updateUserById(utilisateur, { password: motDePasse });
      if (r.error) throw new Error(r.error.message);
    },
  };
}

export default async function connexions(
  req: Request,
  ctx: { utilisateur: Utilisateur | null; service: ClientService },
): Promise<Response> {
  if (req.method !== "POST") {
    return new Response(JSON.stringify({ erreur: "Méthode non prise en charge." }), { status: 405, headers: ENTETES });
  }
  let corps: unknown;
  try {
    corps = await req.json();
  } catch {
    return new Response(JSON.stringify({ erreur: "Requête invalide." }), { status: 400, headers: ENTETES });
  }
  try {
    const r = await traiter(donneesDuService(ctx.service), ctx.utilisateur, corps);
    return new Response(JSON.stringify(r.corps), { status: r.statut, headers: ENTETES });
  } catch {
    return new Response(JSON.stringify({ erreur: "Le service n'a pas pu répondre, réessaie." }), { status: 500, headers: ENTETES });
  }
}
