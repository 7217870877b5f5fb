// Edge function `connexions`: POST {action, entreprise, …} with the caller's session; the answer
// (or the error body) carries `erreur` on refusal. The database is reached as the service, after
// the membership checks of `actions.ts`. It also takes, without a session, the browser coming back
// from Meta (`?meta_retour=1`) or TikTok (`/tiktok`) with the one-time state it was sent with.
import { message } from "../_commun/pages.ts";
import { lireCorps, repondre, utilisateurDe, type Requete } from "../_commun/reponses.ts";
import { fournisseursDe, traiter, type Donnees, type Facture } from "./actions.ts";
import { retour, type NomReseau } from "./applis.ts";
import type { FactureEnAttente } from "./banque.ts";

// Every action still requires a signed-in caller (`utilisateurDe`); only the networks' return is public.
export const verifierJwt = false;

/** The part of the function context this function uses. */
export interface Contexte {
  appelant: { role: string; claims: { sub?: string } } | null;
  base: { requete: Requete };
  url: string;
  cleService: string;
}

export function donneesDuService(ctx: Contexte): Donnees {
  const requete = ctx.base.requete;
  return {
    async membre(entreprise, utilisateur) {
      const [m] = await requete<{ role: string; droits: string[] | null }>(
        "select role, droits from public.membres where entreprise_id::text = $1 and user_id::text = $2",
        [entreprise, utilisateur],
      );
      return m ?? null;
    },
    async adhesion(entreprise, utilisateur) {
      const [r] = await requete<{ consentie: boolean; ailleurs: boolean }>(
        `select m.consentie, exists (select 1 from public.membres a where a.user_id = m.user_id and a.entreprise_id <> ` +
          `m.entreprise_id) as ailleurs
           from public.membres m where m.entreprise_id::text = $1 and m.user_id::text = $2`,
        [entreprise, utilisateur],
      );
      return r ?? null;
    },
    async slug(entreprise) {
      const [e] = await requete<{ slug: string }>("select slug from public.entreprises where id::text = $1", [entreprise]);
      return e?.slug ?? null;
    },
    // Without an invoices table there is no invoice to link.
    async facture(entreprise, id) {
      const [table] = await requete<{ existe: boolean }>("select to_regclass('public.factures') is not null as existe");
      if (!table.existe) return null;
      const [f] = await requete<Facture>(
        `select id::text, numero, total_ttc, type, statut, lien_paiement, lien_paiement_id from public.factures
          where entreprise_id::text = $1 and id::text = $2`,
        [entreprise, id],
      );
      return f ?? null;
    },
    async enregistrerLien(entreprise, facture, url, lienId) {
      await requete(
        "update public.factures set lien_paiement = $3, lien_paiement_id = $4 where entreprise_id::text = $1 and id::text = $2",
        [entreprise, facture, url, lienId],
      );
    },
    async connexions(entreprise) {
      return requete<{ type: string; etat: string; compte: string | null }>(
        "select type, etat, compte from public.connexions where entreprise_id::text = $1",
        [entreprise],
      );
    },
    async enregistrerConnexion(entreprise, type, compte, avecCle) {
      await requete(
        `insert into public.connexions (entreprise_id, type, etat, compte, avec_cle, derniere_synchro, erreur)
         values ($1::uuid, $2, 'connecte', $3, $4, now(), null)
         on conflict (entreprise_id, type) do update
           set etat = 'connecte', compte = excluded.compte, avec_cle = excluded.avec_cle, derniere_synchro = now(), erreur = null`,
        [entreprise, type, compte, avecCle],
      );
    },
    async noterSynchro(entreprise, type) {
      await requete(
        "update public.connexions set etat = 'connecte', derniere_synchro = now(), erreur = null " +
          "where entreprise_id::text = $1 and type = $2",
        [entreprise, type],
      );
    },
    async noterErreur(entreprise, type, texte) {
      await requete("update public.connexions set etat = 'erreur', erreur = $3 where entreprise_id::text = $1 and type = $2", [
        entreprise,
        type,
        texte,
      ]);
    },
    async debrancher(entreprise, type) {
      await requete("delete from public.connexions where entreprise_id::text = $1 and type = $2", [entreprise, type]);
      await requete("delete from public.connexions_secrets where entreprise_id::text = $1 and type = $2", [entreprise, type]);
    },
    async secret(entreprise, type) {
      const [s] = await requete<{ donnees: Record<string, string> }>(
        "select donnees from public.connexions_secrets where entreprise_id::text = $1 and type = $2",
        [entreprise, type],
      );
      return s?.donnees ?? null;
    },
    async garderSecret(entreprise, type, identifiants) {
      if (identifiants === null) {
        await requete("delete from public.connexions_secrets where entreprise_id::text = $1 and type = $2", [entreprise, type]);
        return;
      }
      await requete(
        `insert into public.connexions_secrets (entreprise_id, type, donnees) values ($1::uuid, $2, $3::jsonb)
         on conflict (entreprise_id, type) do update set donnees = excluded.donnees`,
        [entreprise, type, JSON.stringify(identifiants)],
      );
    },
    async prendreEtat(typeApp, etat) {
      const [s] = await requete<{ entreprise: string }>(
        `update public.connexions_secrets set donnees = donnees - 'etat' - 'etat_expire'
          where type = $1 and donnees ->> 'etat' = $2 and (donnees ->> 'etat_expire')::timestamptz > now()
          returning entreprise_id::text as entreprise`,
        [typeApp, etat],
      );
      return s?.entreprise ?? null;
    },
    adresseService: () => ctx.url,
    async nomEntreprise(entreprise) {
      const [e] = await requete<{ nom: string }>("select nom from public.entreprises where id::text = $1", [entreprise]);
      return e?.nom ?? "";
    },
    async articles(entreprise) {
      return requete<{ nom: string; prix_ttc: number }>(
        `select nom, round(prix_ht * (1 + coalesce(tva, 20) / 100), 2)::float8 as prix_ttc from public.produits
          where entreprise_id::text = $1 and actif and nom <> '' order by nom limit 30`,
        [entreprise],
      );
    },
    async nomsContacts(entreprise) {
      const lignes = await requete<{ nom: string }>(
        "select nom from public.contacts where entreprise_id::text = $1 and nom <> '' order by created_at, nom limit 20",
        [entreprise],
      );
      return lignes.map((l) => l.nom);
    },
    async importerVentes(entreprise, ventes) {
      const faits = await requete(
        `insert into public.ventes (id, entreprise_id, source, date, libelle, brut, tva, frais, net, details)
         select v.id, $1::uuid, v.source, v.date, v.libelle, v.brut, v.tva, v.frais, v.net, v.details
           from jsonb_to_recordset($2::jsonb) as v (id text, source text, date timestamptz, libelle text, brut numeric, tva numeric,
                                                    frais numeric, net numeric, details jsonb)
         on conflict (id) do nothing
         returning 1`,
        [entreprise, JSON.stringify(ventes)],
      );
      return faits.length;
    },
    async importerProduits(entreprise, source, produits) {
      return nouveaux(
        await requete<{ nouveau: boolean }>(
          `insert into public.produits (entreprise_id, source, source_id, nom, prix_ht, tva, categorie)
         select $1::uuid, $2, p.source_id, p.nom, p.prix_ht, p.tva, p.categorie
           from jsonb_to_recordset($3::jsonb) as p (source_id text, nom text, prix_ht numeric, tva numeric, categorie text)
         on conflict (entreprise_id, source, source_id) where source is not null and source_id is not null
           do update set nom = excluded.nom, prix_ht = excluded.prix_ht, tva = excluded.tva, categorie = excluded.categorie
         returning (xmax = 0) as nouveau`,
          [entreprise, source, JSON.stringify(produits)],
        ),
      );
    },
    // Customers already imported get their shop figures again; the others are added.
    async importerContacts(entreprise, source, contacts) {
      const faits = await requete(
        `with lignes as (
           select * from jsonb_to_recordset($3::jsonb) as c (source_id text, nom text, email text, adresse text, infos_boutique jsonb)
         ), mises_a_jour as (
           update public.contacts k set infos_boutique = l.infos_boutique from lignes l
            where k.entreprise_id = $1::uuid and k.source = $2 and k.source_id = l.source_id
           returning k.id
         )
         insert into public.contacts (entreprise_id, type, nom, email, adresse, source, source_id, infos_boutique)
         select $1::uuid, 'client', l.nom, l.email, l.adresse, $2, l.source_id, l.infos_boutique from lignes l
          where not exists (select 1 from public.contacts k where k.entreprise_id = $1::uuid and k.source = $2 ` +
          `and k.source_id = l.source_id)
         returning 1`,
        [entreprise, source, JSON.stringify(contacts)],
      );
      return faits.length;
    },
    async importerEvenements(entreprise, source, evenements) {
      return nouveaux(
        await requete<{ nouveau: boolean }>(
          `insert into public.evenements (entreprise_id, titre, type, debut, fin, journee, lieu, source, source_id)
         select $1::uuid, e.titre, 'autre', e.debut, e.fin, e.journee, e.lieu, $2, e.source_id
           from jsonb_to_recordset($3::jsonb) as e (source_id text, titre text, debut timestamptz, fin ` +
            `timestamptz, journee boolean, lieu text)
         on conflict (entreprise_id, source, source_id) where source_id is not null
           do update set titre = excluded.titre, debut = excluded.debut, fin = excluded.fin, journee = ` +
            `excluded.journee, lieu = excluded.lieu
         returning (xmax = 0) as nouveau`,
          [entreprise, source, JSON.stringify(evenements)],
        ),
      );
    },
    // A page changed here since its import keeps the firm's version; parents are linked once all are in.
    async importerPages(entreprise, source, pages) {
      const n = nouveaux(
        await requete<{ nouveau: boolean }>(
          `insert into public.pages (entreprise_id, titre, icone, contenu, source, source_id)
         select $1::uuid, p.titre, p.icone, p.contenu, $2, p.source_id
           from jsonb_to_recordset($3::jsonb) as p (source_id text, titre text, icone text, contenu jsonb)
         on conflict (entreprise_id, source, source_id) where source_id is not null
           do update set titre = excluded.titre, icone = excluded.icone, contenu = excluded.contenu where pages.maj_par is null
         returning (xmax = 0) as nouveau`,
          [entreprise, source, JSON.stringify(pages)],
        ),
      );
      await requete(
        `update public.pages p set parent_id = parent.id
           from jsonb_to_recordset($3::jsonb) as x (source_id text, parent_source_id text)
           join public.pages parent on parent.entreprise_id = $1::uuid and parent.source = $2 and parent.source_id = x.parent_source_id
          where p.entreprise_id = $1::uuid and p.source = $2 and p.source_id = x.source_id and p.parent_id is distinct from parent.id`,
        [entreprise, source, JSON.stringify(pages)],
      );
      return n;
    },
    async facturesEnAttente(entreprise) {
      return requete<FactureEnAttente>(
        `select id::text, numero, client_nom, total_ttc, date_emission::text from public.factures
          where entreprise_id::text = $1 and type = 'facture' and statut = 'envoyee' order by date_emission, numero`,
        [entreprise],
      );
    },
    async importerMouvements(entreprise, compte, operations) {
      const faits = await requete(
        `insert into public.banque_mouvements (entreprise_id, reference, date, libelle, contrepartie, categorie, montant, compte, details)
         select $1::uuid, o.reference, o.date, o.libelle, o.contrepartie, o.categorie, o.montant, $2, o.details
           from jsonb_to_recordset($3::jsonb) as o (reference text, date timestamptz, libelle text, contrepartie text, categorie text,
                                                    montant numeric, details jsonb)
         on conflict (entreprise_id, reference) do nothing
         returning 1`,
        [entreprise, compte, JSON.stringify(operations)],
      );
      return faits.length;
    },
    async compterInscrits(depuis) {
      const [r] = await requete<{ n: number }>(
        "select count(*)::int as n from public.profils where $1::text is null or created_at >= $1::timestamptz",
        [depuis?.toISOString() ?? null],
      );
      return r.n;
    },
    // Through the service's user administration, as the hosted service changes a password.
    async changerMotDePasse(utilisateur, motDePasse) {
      const r = await fetch(`${ctx.url}/auth/v1/admin/users/${encodeURIComponent(utilisateur)}`, {
        method: "PUT",
        headers: { apikey: ctx.cleService, authorization: `Bearer ${ctx.cleService}`, "content-type": "application/json" },
        body: JSON.stringify({ password: motDePasse }),
      });
      if (!r.ok) throw new Error(`mot de passe non changé (${r.status})`);
    },
  };
}

const nouveaux = (lignes: { nouveau: boolean }[]) => lignes.filter((l) => l.nouveau).length;

/** The network a browser comes back from, or null for any other request. */
function reseauDuRetour(req: Request): NomReseau | null {
  if (req.method !== "GET") return null;
  const url = new URL(req.url);
  if (url.searchParams.get("meta_retour") === "1") return "meta";
  return url.pathname.replace(/\/+$/, "").endsWith("/connexions/tiktok") ? "tiktok" : null;
}

export default async function connexions(req: Request, ctx: Contexte): Promise<Response> {
  const reseau = reseauDuRetour(req);
  if (reseau) {
    const d = donneesDuService(ctx);
    try {
      const r = await retour(d, fournisseursDe(d), reseau, new URL(req.url).searchParams);
      return message(r.statut === 200 ? "C'est connecté" : "Ça n'a pas marché", r.texte, r.statut);
    } catch {
      return message("Ça n'a pas marché", "Le service n'a pas pu répondre, réessaie depuis Vestrio.", 500);
    }
  }
  const lu = await lireCorps(req);
  if (lu instanceof Response) return lu;
  const { corps } = lu;
  try {
    const r = await traiter(donneesDuService(ctx), utilisateurDe(ctx.appelant), corps);
    return repondre(r.statut, r.corps);
  } catch {
    return repondre(500, { erreur: "Le service n'a pas pu répondre, réessaie." });
  }
}
